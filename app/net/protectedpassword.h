#pragma once

// The remembered password of conf.ini in protected form: encrypted with a
// key of this user (libsodium secretbox; the key file, mode 0600, lies in the
// user's configuration folder) and written as "sbox1:" and base64 text.

#include <string>

// The protected text of a password; empty when no key can be had.
std::string ProtectPassword(const std::string& password);

// The password of a stored value: a protected text is decrypted (empty when
// that fails: another user's or a lost key); any other value is a password
// written in plain text and is taken as it is.
std::string UnprotectPassword(const std::string& stored);

// The key file ("Quorlen_web/pass.key" in the user's configuration folder).
std::string PasswordKeyPath();
