/*
 * Seals and opens byte strings with libsodium's secretbox under a key kept in a file. Sealing
 * creates the key file when it is missing; opening only reads it, since a fresh key could open no
 * existing box. A box holds the nonce first, then the tag and ciphertext, and both directions cut
 * it by the same sizes. Failures come back as nullopt.
 */
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/SealBox.h"

namespace velquin::sealbox {

const std::string_view kPrefix = kPosixPrefix;

namespace {

bool sodiumReady() {
    // sodium_init returns 1 when it has already run, so only a negative result is a failure. The
    // static runs it once, even when threads arrive together.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<std::string> readKeyFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    std::string key(crypto_secretbox_KEYBYTES, '\0');
    struct stat st {};
    // Checked on the open descriptor, not the path, so the file judged is the file read.
    const bool ownedPrivately = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && S_ISREG(st.st_mode);
    const auto got = ::read(fd, key.data(), key.size());
    // A key that others could read no longer protects anything; tighten it rather than trust it less.
    if (ownedPrivately && (st.st_mode & (S_IRWXG | S_IRWXO))) ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
    if (!ownedPrivately || got != static_cast<ssize_t>(key.size())) return std::nullopt;
    return key;
}

std::optional<std::string> loadKey(const std::filesystem::path& keyFile, bool create) {
    if (!sodiumReady()) return std::nullopt;
    if (auto key = readKeyFile(keyFile)) return key;
    if (!create) return std::nullopt;

    std::error_code ec;
    std::filesystem::create_directories(keyFile.parent_path(), ec);
    // O_EXCL refuses an existing file, so a key that readKeyFile rejected is not overwritten
    // either, and what it sealed is not lost.
    const int fd = ::open(keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) return readKeyFile(keyFile);  // another process won the race
    std::string key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), key.size());
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::close(fd);
    if (!written) {
        // A partial key left behind would fail the size check and also block O_EXCL on each later
        // try.
        std::filesystem::remove(keyFile, ec);
        return std::nullopt;
    }
    return key;
}

const unsigned char* bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

std::optional<std::string> close(const std::filesystem::path& keyFile, std::string_view clear) {
    const auto key = loadKey(keyFile, true);
    if (!key) return std::nullopt;
    // With a 24-byte nonce and a 16-byte tag, a text of 5 bytes gives a box of 45.
    std::string box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, bytes(clear), clear.size(), nonce, bytes(*key));
    return box;
}

std::optional<std::string> open(const std::filesystem::path& keyFile, std::string_view encoded) {
    const auto key = loadKey(keyFile, false);
    if (!key) return std::nullopt;
    const auto box = decode(encoded);
    // Keeps the unsigned subtractions below from wrapping; a box of exactly nonce and tag opens to
    // an empty text.
    if (!box || box->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
    const unsigned char* nonce = bytes(*box);
    const std::size_t cipherLength = box->size() - crypto_secretbox_NONCEBYTES;
    std::string clear(cipherLength - crypto_secretbox_MACBYTES, '\0');
    // Non-zero means the tag does not match: another key, or changed bytes.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   cipherLength, nonce, bytes(*key)) != 0) {
        return std::nullopt;
    }
    return clear;
}

}  // namespace velquin::sealbox
