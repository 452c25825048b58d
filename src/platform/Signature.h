#pragma once
// Ed25519 signatures of update packages (libsodium).
//
// Format: the update host publishes "/ky.zip.sig" beside "/ky.zip", two lines:
//   1. the release version of the package, e.g. "8.17" (1 to 64 printable ASCII characters, no spaces);
//   2. the standard base64 text (with padding) of the 64-byte detached Ed25519 signature of the statement
//      "velquin-update\n" + version + "\n" + the 32-byte BLAKE2b-256 digest (crypto_generichash, no
//      key) of the exact bytes of ky.zip.
// A line ends with "\n" or "\r\n"; white space after the signature is ignored. The version file is not
// signed, so the version is signed with the bytes: an older signed package cannot pass as another
// release. The prefix keeps a statement from ever being the bytes of a package.
// The public key is the standard base64 text of the 32-byte Ed25519 public key, the `[update]
// public_key` setting. Secret keys, used only by the packaging tool, are the base64 text of
// libsodium's 64-byte secret key.
#include <filesystem>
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

// The text of the signature file of package as release version; empty when the version cannot be a
// version line, the package cannot be read or the secret key is malformed.
std::string signPackage(const std::filesystem::path& package, std::string_view version,
                        std::string_view secretKeyBase64);
// The release version that signatureFile vouches for, only when its signature of that version and of
// the package's bytes holds under the key.
std::optional<std::string> verifyPackage(const std::filesystem::path& package, std::string_view signatureFile,
                                         std::string_view publicKeyBase64);

}  // namespace velquin
