/*
 * Builds the login addresses by joining fixed parts with escaped user values, using two encodings
 * of different strictness. The query encoding escapes separators inside a single value; the byte
 * encoding leaves them alone, so it can run over a whole address without breaking its structure.
 */
#include "app/browser/pageaddress.h"

namespace {

// Writes one byte as three characters, high half first: 0xE5 gives 14 and 5, so "%E5".
void AppendHex(std::string& out, unsigned char byte)
{
    static const char digits[] = "0123456789ABCDEF";
    out += '%';
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

} // namespace

// A "%" passes through unchanged, so text that was already escaped is not escaped twice: "%26"
// stays "%26". Each byte yields at most three characters, which is what the reserve allows for.
std::string UrlEncodeBytes(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could compare as negative
        // and miss the test below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80)
            AppendHex(out, byte);
        else if (byte == ' ')
            out += '+';
        else
            out += c;
    }
    return out;
}

// A blank becomes "%20" here, not "+": "a b&c" gives "a%20b%26c".
std::string EncodeQueryValue(const std::string& value)
{
    std::string out;
    out.reserve(value.size() * 3);
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
            || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (plain)
            out += c;
        else
            AppendHex(out, byte);
    }
    return out;
}

// The nonce goes last as a bare number without a name, so a different nonce gives a different
// address for the same login.
std::string MonitorPageAddress(
    const std::string& server, int port, const std::string& user, const std::string& password, int nonce)
{
    return "http://" + server + ":" + std::to_string(port) + "/mymiravek/miravek/jsp/AutomaticLogin.jsp?uName="
        + EncodeQueryValue(user) + "&uPass=" + EncodeQueryValue(password) + "&uType=100&" + std::to_string(nonce);
}

std::string ReportPageAddress(const std::string& server, int port, const std::string& user, const std::string& password)
{
    // The whole address goes through the byte encoding as well; the values
    // are already plain ASCII by then.
    return UrlEncodeBytes("http://" + server + ":" + std::to_string(port) + "/kembrin/jsp/login/loginx.jsp?uName="
        + EncodeQueryValue(user) + "&uPass=" + EncodeQueryValue(password) + "&uType=stc");
}

std::string UrlEncode(const std::string& text)
{
    return UrlEncodeBytes(text);
}

// The count is in bytes, not characters: "abc" reports 4 and an empty text reports 1.
std::string EncodeUtf8(const std::string& text, int* pByteCount)
{
    if (pByteCount)
        *pByteCount = static_cast<int>(text.size()) + 1;
    return text;
}
