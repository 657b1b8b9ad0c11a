#pragma once

// Addresses of the pages the client opens in its browser hosts, and the
// byte encodings they use.

#include <string>

// Every byte of 0x80 or more as "%XX" (upper-case hexadecimal), a blank as
// "+", every other byte as it is.
std::string UrlEncodeBytes(const std::string& bytes);
// The same, under the name the address builders call it by.
std::string UrlEncode(const std::string& text);

// The text as UTF-8 (texts are held as UTF-8 already); pByteCount receives
// its length with the closing zero byte.
std::string EncodeUtf8(const std::string& text, int* pByteCount = nullptr);

// A query value with every byte but letters, digits and "-._~" as "%XX", so
// that "&", "#", "=", "+" and blanks in it reach the page as part of it.
std::string EncodeQueryValue(const std::string& value);

// The GPS platform's automatic-login page on the server, at the page port
// (89 unless conf.ini says otherwise).
std::string MonitorPageAddress(
    const std::string& server, int port, const std::string& user, const std::string& password, int nonce);

// The report server's login page on the server, at the page port.
std::string ReportPageAddress(
    const std::string& server, int port, const std::string& user, const std::string& password);
