/*
 * Encrypts a password with a key kept in a file of the user, and turns the stored text back.
 * ProtectPassword packs nonce, tag and ciphertext into base64 behind a prefix, and
 * UnprotectPassword takes the same layout apart. Both call Init before other libsodium work and
 * get the key through GetKey, which goes by ReadKey's verdict on the file. Only protecting may
 * create a key, since a new one could not open a text made with an older one.
 */
#include "app/net/protectedpassword.h"

#include "app/support/logs.h"

#include <QStandardPaths>

#include <sodium.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Stored values are told apart by this prefix alone: were it changed, older protected texts would
// be returned undecrypted, as if they were plain passwords.
constexpr const char* kPrefix = "sbox1:";
// Encoding and decoding must use the same variant, or stored texts no longer decode.
constexpr int kBase64 = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

// What became of reading the key file.
enum class KeyFile { Read, Missing, Unusable };

KeyFile ReadKey(const std::string& path, unsigned char* key)
{
    // O_NOFOLLOW makes the open fail when the path itself is a symbolic link; that counts as
    // Unusable, not Missing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT)
            return KeyFile::Missing;
        WriteTraceLog("password key " + path + " not read: " + std::strerror(errno) + "; a new key is made");
        return KeyFile::Unusable;
    }
    struct stat st { };
    // Asked of the open descriptor, not the path, so the checks and the read concern the same
    // file.
    const bool isFile = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // One byte more than a key tells a longer file from a key.
    unsigned char bytes[crypto_secretbox_KEYBYTES + 1];
    const ssize_t n = isFile ? ::read(fd, bytes, sizeof bytes) : -1;
    ::close(fd);
    const char* why = nullptr;
    // The mask 077 covers the group and other bits: mode 0600 leaves 0 and passes, 0640 leaves 040
    // and is refused.
    if (!isFile)
        why = "not a file";
    else if ((st.st_mode & 077) != 0)
        why = "readable by others";
    else if (n != static_cast<ssize_t>(crypto_secretbox_KEYBYTES))
        why = "not a key";
    if (why) {
        // Even a refused file may have held key bytes, so the buffer is wiped on this way out too.
        sodium_memzero(bytes, sizeof bytes);
        WriteTraceLog("password key " + path + " not used: " + why + "; a new key is made");
        return KeyFile::Unusable;
    }
    std::memcpy(key, bytes, crypto_secretbox_KEYBYTES);
    sodium_memzero(bytes, sizeof bytes);
    return KeyFile::Read;
}

// The user's key: read, or made (readable by the user only) when there is
// none or the one there cannot be used. Two programs that make it at the same
// moment both end with the one written first: each writes its own file aside
// and links it in place only where none is (exclusive), then reads back what
// is there; a key that cannot be used is replaced.
bool GetKey(unsigned char* key, bool create)
{
    const std::string path = PasswordKeyPath();
    const KeyFile found = ReadKey(path, key);
    if (found == KeyFile::Read)
        return true;
    if (!create)
        return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Made beside the key file because rename and link work only within one file system. mkstemp
    // writes the final name over the X's.
    std::string tmp = path + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    unsigned char made[crypto_secretbox_KEYBYTES];
    crypto_secretbox_keygen(made);
    // The file is complete and synced before it gets the key's name, so no reader finds a
    // half-written key there.
    const bool written = ::write(fd, made, sizeof made) == static_cast<ssize_t>(sizeof made) && ::fsync(fd) == 0;
    sodium_memzero(made, sizeof made);
    ::close(fd);
    bool placed = false;
    if (written) {
        // rename replaces the unusable file. link never replaces, so where no key was found, one
        // that has appeared since is kept.
        if (found == KeyFile::Unusable) {
            placed = ::rename(tmp.c_str(), path.c_str()) == 0;
        } else {
            // EEXIST counts as placed: another program's key is there, and the read below takes
            // that one.
            placed = ::link(tmp.c_str(), path.c_str()) == 0 || errno == EEXIST;
        }
    }
    ::unlink(tmp.c_str());
    return placed && ReadKey(path, key) == KeyFile::Read;
}

bool Init()
{
    // sodium_init gives 0 the first time and 1 when already done, so only a negative value is a
    // failure. The static runs it once.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

} // namespace

std::string PasswordKeyPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString()
        + "/Quorlen_web/pass.key";
}

std::string ProtectPassword(const std::string& password)
{
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!Init() || !GetKey(key, true))
        return std::string();
    // Layout: 24 bytes of nonce, 16 of tag, then the ciphertext, as long as the password. 8
    // characters make 48 bytes, which become 64 base64 characters.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + password.size());
    // A new nonce for each call: one must not be used twice with the same key. The same password
    // thus gives a different text each time.
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
        reinterpret_cast<const unsigned char*>(password.data()), password.size(), box.data(), key);
    sodium_memzero(key, sizeof key);
    std::string text(sodium_base64_ENCODED_LEN(box.size(), kBase64), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), kBase64);
    // The encoded length counts a closing null, which is cut off here.
    text.resize(std::char_traits<char>::length(text.c_str()));
    return kPrefix + text;
}

std::string UnprotectPassword(const std::string& stored)
{
    if (stored.compare(0, std::char_traits<char>::length(kPrefix), kPrefix) != 0)
        return stored;
    const std::string text = stored.substr(std::char_traits<char>::length(kPrefix));
    // Decoding never yields more bytes than there are characters, so this is large enough; len
    // receives the true count.
    std::vector<unsigned char> box(text.size());
    std::size_t len = 0;
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!Init()
        || sodium_base642bin(box.data(), box.size(), text.data(), text.size(), nullptr, &len, nullptr, kBase64) != 0
        || len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES || !GetKey(key, false))
        return std::string();
    // The length check above keeps this subtraction from wrapping below zero: 48 bytes leave 8,
    // and 40, the least allowed, leave an empty password.
    std::string plain(len - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // The tag is checked as part of opening: a wrong key or altered text gives a nonzero rc, and
    // an empty string is returned.
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
        box.data() + crypto_secretbox_NONCEBYTES, len - crypto_secretbox_NONCEBYTES, box.data(), key);
    sodium_memzero(key, sizeof key);
    return rc == 0 ? plain : std::string();
}
