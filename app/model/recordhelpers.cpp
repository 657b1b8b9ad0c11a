#include "app/model/recordhelpers.h"

#include "kit/gbk.h"

#include <cmath>
#include <iterator>

namespace {

struct InitialRange {
    int last; // the last zone-position number of the letter
    char letter;
};

// The letters by zone-position number; each range starts one after the
// previous one's last, the first at 1601.
constexpr int kFirstInitial = 1601;
constexpr InitialRange kInitials[] = {
    { 1636, 'A' },
    { 1832, 'B' },
    { 2077, 'C' },
    { 2273, 'D' },
    { 2301, 'E' },
    { 2432, 'F' },
    { 2593, 'G' },
    { 2786, 'H' },
    { 3105, 'J' },
    { 3211, 'K' },
    { 3471, 'L' },
    { 3634, 'M' },
    { 3721, 'N' },
    { 3729, 'O' },
    { 3857, 'P' },
    { 4026, 'Q' },
    { 4085, 'R' },
    { 4389, 'S' },
    { 4557, 'T' },
    { 4683, 'W' },
    { 4924, 'X' },
    { 5248, 'Y' },
    { 5589, 'Z' },
};

} // namespace

void PinyinInitial(int zonePosition, std::string& letter)
{
    if (zonePosition < kFirstInitial)
        return;
    for (const InitialRange& range : kInitials) {
        if (zonePosition <= range.last) {
            letter.assign(1, range.letter);
            return;
        }
    }
}

void PinyinInitials(const std::string& text, std::string& out)
{
    out.clear();
    const std::string gbk = kit::Utf8ToGbk(text);
    std::size_t i = 0;
    while (i < gbk.size()) {
        const unsigned char first = static_cast<unsigned char>(gbk[i]);
        // ASCII, and the single bytes 0x80 and 0xFF, are one character each.
        if (first < 0x81 || first == 0xFF || i + 1 >= gbk.size()) {
            ++i;
            continue;
        }
        // A two-byte character: always stepped over whole, so the next one
        // is read from its own first byte.
        const unsigned char second = static_cast<unsigned char>(gbk[i + 1]);
        if (first >= 0xA1 && second >= 0xA1) {
            std::string letter;
            PinyinInitial((first - 160) * 100 + (second - 160), letter);
            out += letter;
        }
        i += 2;
    }
}

double DistanceKm(double lat1, double lng1, double lat2, double lng2)
{
    if (std::fabs(lat1) < 0.1 || std::fabs(lng1) < 0.1 || std::fabs(lat2) < 0.1 || std::fabs(lng2) < 0.1)
        return 0;
    constexpr double kMetresPerDegree = 111198.9233214825;
    constexpr double kRadiansPerDegree = 0.0174532925;
    const double dy = (lat2 - lat1) * kMetresPerDegree;
    const double dx = (lng2 - lng1) * kMetresPerDegree * std::cos((lat1 + lat2) * 0.5 * kRadiansPerDegree);
    return 0.001 * std::sqrt(dx * dx + dy * dy);
}

bool IsIntegerText(const std::string& text)
{
    std::size_t i = 0;
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        i = 1;
    if (i >= text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}
