#include "kit/gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kit {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// The length of the invalid GBK sequence at the start of bytes: a lead byte
// and a byte in the second-byte range form one character even when GBK
// assigns none to the pair (as the push framer counts them), so the second
// byte never starts a character of its own.
std::size_t InvalidGbkLength(const char* bytes, std::size_t left)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x81 || lead > 0xFE || left < 2)
        return 1;
    const auto trail = static_cast<unsigned char>(bytes[1]);
    return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

// GBK to UTF-8 with iconv, appended to out; an invalid sequence becomes
// U+FFFD.
// An iconv descriptor for one direction, opened once per thread (opening
// one costs more than converting a short text); its shift state is reset
// before each use.
class Converter {
public:
    Converter(const char* to, const char* from)
        : m_cd(iconv_open(to, from))
    {
    }
    ~Converter()
    {
        if (Valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Reset()
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        return m_cd;
    }

private:
    iconv_t m_cd;
};

void ConvertGbk(std::string_view in, std::string& out)
{
    thread_local Converter converter("UTF-8", "GBK");
    if (!converter.Valid())
        return;
    const iconv_t cd = converter.Reset();
    char buf[1024];
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, dst - buf);
        if (rc == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: an invalid or incomplete sequence.
            out.append(kReplacement);
            const std::size_t skip = InvalidGbkLength(src, srcLeft);
            src += skip;
            srcLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
}

// Length of the UTF-8 sequence starting at p, or 0 when it is not valid.
// Where the run of ASCII bytes from i on ends (the first byte of 0x80 and
// above, or the end); long runs, most of a JSON text, are passed eight bytes
// at a time.
std::size_t AsciiRunEnd(std::string_view s, std::size_t i)
{
    std::uint64_t word;
    while (i + sizeof word <= s.size()) {
        std::memcpy(&word, s.data() + i, sizeof word);
        if (word & 0x8080808080808080ULL)
            break;
        i += sizeof word;
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80)
        ++i;
    return i;
}

std::size_t Utf8SeqLen(std::string_view s, std::size_t i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n;
    if (c < 0x80)
        return 1;
    else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
        n = 2;
    else if ((c & 0xF0) == 0xE0)
        n = 3;
    else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
        n = 4;
    else
        return 0;
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    return n;
}

} // namespace

std::string Utf8ToGbk(std::string_view utf8)
{
    // GBK is what the peers speak, so a character outside it becomes '?'.
    std::string out;
    out.reserve(utf8.size());
    thread_local Converter converter("GBK", "UTF-8");
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t n = Utf8SeqLen(utf8, i);
        if (n == 0) {
            ++i;
            continue;
        }
        if (n == 1) {
            out.push_back(utf8[i]);
            i += 1;
            continue;
        }
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            if (!converter.Valid())
                return out;
            cd = converter.Reset();
        }
        char buf[8];
        char* src = const_cast<char*>(utf8.data() + i);
        std::size_t srcLeft = n;
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
            out.push_back('?');
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else {
            out.append(buf, dst - buf);
        }
        i += n;
    }
    return out;
}

namespace {

// Every GBK character in UTF-8, read from iconv once: the double-byte ones
// by lead and second byte, and the single bytes of 0x80 and above. An empty
// entry is a sequence GBK assigns nothing to.
class GbkTable {
public:
    struct Utf8Char {
        unsigned char size = 0;
        char bytes[4] = {};
    };

    static const GbkTable& Get()
    {
        static const GbkTable table;
        return table;
    }

    // The character of a lead byte and a byte of the second-byte range.
    const Utf8Char& Pair(unsigned char lead, unsigned char trail) const
    {
        return m_pairs[(lead - 0x81) * kTrails + (trail - 0x40)];
    }
    const Utf8Char& Single(unsigned char byte) const { return m_singles[byte - 0x80]; }

    static bool IsTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

private:
    static constexpr int kTrails = 0xFE - 0x40 + 1;

    GbkTable()
    {
        // All pairs in one conversion: each pair gives one character, an
        // invalid one U+FFFD.
        std::string pairs;
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail)
                if (IsTrail(static_cast<unsigned char>(trail))) {
                    pairs.push_back(static_cast<char>(lead));
                    pairs.push_back(static_cast<char>(trail));
                }
        std::string utf8;
        ConvertGbk(pairs, utf8);
        std::vector<std::string_view> chars;
        for (std::size_t i = 0; i < utf8.size();) {
            const std::size_t n = std::max<std::size_t>(Utf8SeqLen(utf8, i), 1);
            chars.push_back(std::string_view(utf8).substr(i, n));
            i += n;
        }
        std::size_t next = 0;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const auto t = static_cast<unsigned char>(trail);
                if (!IsTrail(t))
                    continue;
                std::string one;
                if (chars.size() == pairs.size() / 2) {
                    one = chars[next++];
                } else {
                    // The characters did not come out one per pair: each
                    // pair alone.
                    const char pair[2] = { static_cast<char>(lead), static_cast<char>(trail) };
                    ConvertGbk(std::string_view(pair, 2), one);
                }
                Set(m_pairs[(lead - 0x81) * kTrails + (trail - 0x40)], one);
            }
        }
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const char single = static_cast<char>(byte);
            std::string one;
            ConvertGbk(std::string_view(&single, 1), one);
            Set(m_singles[byte - 0x80], one);
        }
    }

    static void Set(Utf8Char& entry, std::string_view utf8)
    {
        if (utf8.empty() || utf8.size() > sizeof entry.bytes || utf8 == kReplacement)
            return;
        entry.size = static_cast<unsigned char>(utf8.size());
        std::copy(utf8.begin(), utf8.end(), entry.bytes);
    }

    std::vector<Utf8Char> m_pairs = std::vector<Utf8Char>((0xFE - 0x81 + 1) * kTrails);
    Utf8Char m_singles[0x80];
};

} // namespace

std::string GbkToUtf8(std::string_view gbk)
{
    std::string out;
    GbkToUtf8(gbk, out);
    return out;
}

void GbkToUtf8(std::string_view gbk, std::string& out)
{
    // The same characters as iconv gives, an invalid sequence U+FFFD, by
    // table: a lead byte and a byte of the second-byte range are one
    // character (or one invalid sequence); any other byte of 0x80 and above
    // is one by itself.
    const GbkTable& table = GbkTable::Get();
    out.clear();
    out.reserve(gbk.size() + gbk.size() / 2);
    const auto* bytes = reinterpret_cast<const unsigned char*>(gbk.data());
    const std::size_t size = gbk.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            // A run of ASCII is copied as it is.
            const std::size_t ascii = AsciiRunEnd(gbk, i + 1);
            out.append(gbk.data() + i, ascii - i);
            i = ascii;
            continue;
        }
        const GbkTable::Utf8Char* ch;
        if (c >= 0x81 && c <= 0xFE && i + 1 < size && GbkTable::IsTrail(bytes[i + 1])) {
            ch = &table.Pair(c, bytes[i + 1]);
            i += 2;
        } else {
            ch = &table.Single(c);
            i += 1;
        }
        if (ch->size)
            out.append(ch->bytes, ch->size);
        else
            out.append(kReplacement);
    }
}

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        i = AsciiRunEnd(text, i);
        if (i == text.size())
            break;
        const std::size_t n = Utf8SeqLen(text, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string CutToGbkWidth(std::string_view utf8, std::size_t capacity)
{
    std::string out;
    AssignCutToGbkWidth(out, utf8, capacity);
    return out;
}

void AssignCutToGbkWidth(std::string& out, std::string_view utf8, std::size_t capacity)
{
    // The usual text is valid UTF-8: its head that fits is taken in one piece.
    // An ASCII byte is a character of width 1.
    std::size_t i = AsciiRunEnd(utf8.substr(0, capacity), 0);
    std::size_t width = i;
    while (i < utf8.size()) {
        const std::size_t n = Utf8SeqLen(utf8, i);
        if (n == 0)
            break;
        const std::size_t w = n == 1 ? 1 : 2;
        if (width + w > capacity)
            break;
        width += w;
        i += n;
    }
    if (i == utf8.size() || Utf8SeqLen(utf8, i) != 0) {
        out.assign(utf8.substr(0, i));
        return;
    }
    // A byte that starts no character is left out, and the text goes on.
    std::string cut(utf8.substr(0, i));
    while (i < utf8.size()) {
        const std::size_t n = Utf8SeqLen(utf8, i);
        if (n == 0) {
            ++i;
            continue;
        }
        const std::size_t w = n == 1 ? 1 : 2;
        if (width + w > capacity)
            break;
        cut.append(utf8.substr(i, n));
        width += w;
        i += n;
    }
    out = std::move(cut);
}

namespace {
int CompareBytes(const std::string& a, const std::string& b, bool noCase)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (noCase) {
            if (x >= 'A' && x <= 'Z')
                x = static_cast<unsigned char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z')
                y = static_cast<unsigned char>(y - 'A' + 'a');
        }
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}
} // namespace

int GbkCompare(std::string_view a, std::string_view b)
{
    return CompareBytes(Utf8ToGbk(a), Utf8ToGbk(b), false);
}

int GbkCompareNoCase(std::string_view a, std::string_view b)
{
    return CompareBytes(Utf8ToGbk(a), Utf8ToGbk(b), true);
}

} // namespace kit
