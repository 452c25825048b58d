/*
 * Turns a password into one printable string and back: a platform prefix followed by the sealed
 * bytes in URL-safe base64. The sealing itself is left to sealbox::close and sealbox::open, which
 * get the key file's path. The prefix decides how open treats a stored value.
 */
#include "core/CredentialSeal.h"

#include <sodium.h>

#include <vector>

#include "core/SealBox.h"

namespace velquin {

namespace sealbox {

std::string encode(std::string_view bytes) {
    std::string encoded(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    // The buffer's length includes libsodium's closing NUL, which is cut off here.
    encoded.resize(std::char_traits<char>::length(encoded.c_str()));
    return encoded;
}

std::optional<std::string> decode(std::string_view text) {
    std::vector<unsigned char> bytes(text.size());
    std::size_t length = 0;
    // With no end pointer given, libsodium fails on trailing characters that are not base64
    // instead of stopping at them.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(bytes.data()), length);
}

}  // namespace sealbox

// Tests both platforms' prefixes, so that open refuses a foreign seal rather than returning it as
// a clear password.
bool CredentialSeal::isSealed(std::string_view stored) {
    const auto startsWith = [&](std::string_view prefix) { return stored.substr(0, prefix.size()) == prefix; };
    return startsWith(sealbox::kPosixPrefix) || startsWith(sealbox::kWin32Prefix);
}

std::string CredentialSeal::seal(std::string_view password) const {
    const auto box = sealbox::close(m_keyFile, password);
    if (!box) return {};
    return std::string(sealbox::kPrefix) + sealbox::encode(*box);
}

std::optional<std::string> CredentialSeal::open(std::string_view stored) const {
    if (!isSealed(stored)) return std::string(stored);
    // Sealed on the other platform: no key here opens it.
    if (stored.substr(0, sealbox::kPrefix.size()) != sealbox::kPrefix) return std::nullopt;
    return sealbox::open(m_keyFile, stored.substr(sealbox::kPrefix.size()));
}

}  // namespace velquin
