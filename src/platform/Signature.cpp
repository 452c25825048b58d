#include "platform/Signature.h"

#include <sodium.h>

#include <cctype>

namespace velquin {

namespace {

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    return text;
}

// Exactly `size` bytes of standard base64, or nullopt.
std::optional<std::string> decodeExact(std::string_view base64, std::size_t size) {
    if (!sodiumReady()) return std::nullopt;
    base64 = trimmed(base64);
    std::string out(size, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), base64.data(), base64.size(),
                          nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != size || end != base64.data() + base64.size()) {
        return std::nullopt;
    }
    return out;
}

std::string encode(std::string_view bytes) {
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.find('\0'));
    return out;
}

}  // namespace

std::optional<std::string> decodePublicKey(std::string_view base64) {
    return decodeExact(base64, crypto_sign_PUBLICKEYBYTES);
}

bool verifyDetached(std::string_view message, std::string_view signatureText, std::string_view publicKeyBase64) {
    const auto key = decodePublicKey(publicKeyBase64);
    const auto signature = decodeExact(signatureText, crypto_sign_BYTES);
    if (!key || !signature) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->data()),
                                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                       reinterpret_cast<const unsigned char*>(key->data())) == 0;
}

SigningKeys generateSigningKeys() {
    if (!sodiumReady()) return {};
    std::string publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    std::string secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                        reinterpret_cast<unsigned char*>(secretKey.data()));
    SigningKeys keys{encode(publicKey), encode(secretKey)};
    sodium_memzero(secretKey.data(), secretKey.size());
    return keys;
}

std::string signDetached(std::string_view message, std::string_view secretKeyBase64) {
    auto secretKey = decodeExact(secretKeyBase64, crypto_sign_SECRETKEYBYTES);
    if (!secretKey) return {};
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         reinterpret_cast<const unsigned char*>(secretKey->data()));
    sodium_memzero(secretKey->data(), secretKey->size());
    return encode(signature);
}

}  // namespace velquin
