#pragma once

// Masks secret values in JSON text before it goes to the trace log: the
// values of the members "pass" and "key" and, for the logout exchange, "msg".
// Works on whole documents and on single lines of one.

#include <string>
#include <string_view>

enum : unsigned {
    kMaskPassAndKey = 0,
    kMaskMsgToo = 1, // the logout request and its reply carry the session key in msg
};

std::string MaskSecrets(const std::string& jsonText, unsigned flags = kMaskPassAndKey);
// Whether the text names a secret member, so that MaskSecrets may change it;
// without one it is logged as it is.
bool NamesSecret(std::string_view jsonText, unsigned flags = kMaskPassAndKey);
