#pragma once
// Ed25519 signatures of update packages (libsodium).
//
// Format: the update host publishes "/ky.zip.sig" beside "/ky.zip". It holds the standard base64 text
// (with padding) of the 64-byte detached Ed25519 signature of the exact bytes of ky.zip, optionally
// followed by white space (a line break). The public key is the standard base64 text of the 32-byte
// Ed25519 public key, the `[update] public_key` setting. Secret keys, used only by the packaging
// tool, are the base64 text of libsodium's 64-byte secret key.
#include <optional>
#include <string>
#include <string_view>

namespace velquin {

// The raw 32-byte public key of a base64 text, or nullopt when it is not one.
std::optional<std::string> decodePublicKey(std::string_view base64);

// True only when signatureText is a well-formed signature of message under the key.
bool verifyDetached(std::string_view message, std::string_view signatureText, std::string_view publicKeyBase64);

struct SigningKeys {
    std::string publicKey;  // base64
    std::string secretKey;  // base64
};

SigningKeys generateSigningKeys();
// The signature text of message (base64, no line break); empty when the secret key is malformed.
std::string signDetached(std::string_view message, std::string_view secretKeyBase64);

}  // namespace velquin
