#include "core/CredentialSeal.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace velquin {

namespace {

constexpr std::string_view kPrefix = "vqs1$";

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<std::string> readKeyFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    std::string key(crypto_secretbox_KEYBYTES, '\0');
    struct stat st {};
    const bool ownedPrivately = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && S_ISREG(st.st_mode);
    const auto got = ::read(fd, key.data(), key.size());
    // A key that others could read no longer protects anything; tighten it rather than trust it less.
    if (ownedPrivately && (st.st_mode & (S_IRWXG | S_IRWXO))) ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
    if (!ownedPrivately || got != static_cast<ssize_t>(key.size())) return std::nullopt;
    return key;
}

}  // namespace

bool CredentialSeal::isSealed(std::string_view stored) {
    return stored.substr(0, kPrefix.size()) == kPrefix;
}

std::optional<std::string> CredentialSeal::loadKey(bool create) const {
    if (!sodiumReady()) return std::nullopt;
    if (auto key = readKeyFile(m_keyFile)) return key;
    if (!create) return std::nullopt;

    std::error_code ec;
    std::filesystem::create_directories(m_keyFile.parent_path(), ec);
    const int fd = ::open(m_keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) return readKeyFile(m_keyFile);  // another process won the race
    std::string key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), key.size());
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::close(fd);
    if (!written) {
        std::filesystem::remove(m_keyFile, ec);
        return std::nullopt;
    }
    return key;
}

std::string CredentialSeal::seal(std::string_view password) const {
    const auto key = loadKey(true);
    if (!key) return {};
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + password.size());
    unsigned char* nonce = box.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(password.data()),
                          password.size(), nonce, reinterpret_cast<const unsigned char*>(key->data()));
    std::string encoded(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), box.data(), box.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    encoded.resize(std::char_traits<char>::length(encoded.c_str()));
    return std::string(kPrefix) + encoded;
}

std::optional<std::string> CredentialSeal::open(std::string_view stored) const {
    if (!isSealed(stored)) return std::string(stored);
    const auto key = loadKey(false);
    if (!key) return std::nullopt;
    const std::string_view encoded = stored.substr(kPrefix.size());
    std::vector<unsigned char> box(encoded.size());
    std::size_t boxLength = 0;
    if (sodium_base642bin(box.data(), box.size(), encoded.data(), encoded.size(), nullptr, &boxLength, nullptr,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        boxLength < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return std::nullopt;
    }
    const unsigned char* nonce = box.data();
    const std::size_t cipherLength = boxLength - crypto_secretbox_NONCEBYTES;
    std::string clear(cipherLength - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   cipherLength, nonce, reinterpret_cast<const unsigned char*>(key->data())) != 0) {
        return std::nullopt;
    }
    return clear;
}

}  // namespace velquin
