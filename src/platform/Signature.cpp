/*
 * Signs and checks packages with libsodium. signPackage and verifyPackage take the same route:
 * they check the version line, hash the package with fileDigest and join both in statement(), so a
 * change to any of these steps invalidates signatures already made. Keys and signatures come in
 * through decodeExact, which fixes their length before libsodium reads them as raw pointers. A
 * failure comes back as an empty string, nullopt or false, without a reason.
 */
#include "platform/Signature.h"

#include <sodium.h>

#include <cctype>
#include <fstream>

namespace velquin {

namespace {

// sodium_init gives 0 the first time, 1 when it was already done and -1 on failure. The static
// keeps the first answer for the whole process, and its initialisation is safe between threads.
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
    // Because end is passed, the decoder stops at the first foreign character and still reports
    // success, so end must be compared with the end of the text. The length check refuses texts
    // that decode to fewer bytes, and a longer one overflows out and fails in the call itself.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), base64.data(), base64.size(),
                          nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != size || end != base64.data() + base64.size()) {
        return std::nullopt;
    }
    return out;
}

// Does not check sodiumReady itself: generateSigningKeys and signDetached have passed that check
// before they get here.
std::string encode(std::string_view bytes) {
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    // The encoded length counts a terminating zero: 64 bytes need 89 characters of buffer, of
    // which 88 are text.
    out.resize(out.find('\0'));
    return out;
}

constexpr std::string_view kStatementPrefix = "velquin-update\n";
constexpr std::size_t kMaxVersionLength = 64;

bool isVersionLine(std::string_view version) {
    if (version.empty() || version.size() > kMaxVersionLength) return false;
    for (const char c : version) {
        // Only '!' to '~' pass. A line feed in the version would blur the border between version
        // and digest in the statement, so it must stay refused.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte > '~') return false;
    }
    return true;
}

// Read in pieces: a package need not fit in memory twice.
std::optional<std::string> fileDigest(const std::filesystem::path& file) {
    if (!sodiumReady()) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
    std::string buffer(64 * 1024, '\0');
    // The last read comes up short and sets the stream's fail bit, yet its bytes still count
    // through gcount. A file of 100,000 bytes is hashed as 65,536 and then 34,464.
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                                  static_cast<unsigned long long>(in.gcount()));
    }
    // End of file leaves the eof and fail bits set, so only the bad bit tells a read error from a
    // normal end.
    if (in.bad()) return std::nullopt;
    std::string digest(crypto_generichash_BYTES, '\0');
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(digest.data()), digest.size());
    return digest;
}

std::string statement(std::string_view version, std::string_view digest) {
    std::string text(kStatementPrefix);
    // The digest goes in as raw bytes, not hex: for version "8.17" the statement is 15 + 4 + 1 +
    // 32 = 52 bytes.
    text.append(version).append("\n").append(digest);
    return text;
}

}  // namespace

std::optional<std::string> decodePublicKey(std::string_view base64) {
    return decodeExact(base64, crypto_sign_PUBLICKEYBYTES);
}

bool verifyDetached(std::string_view message, std::string_view signatureText, std::string_view publicKeyBase64) {
    const auto key = decodePublicKey(publicKeyBase64);
    const auto signature = decodeExact(signatureText, crypto_sign_BYTES);
    // libsodium is given no length for the key or the signature and reads fixed sizes, so neither
    // may be missing here.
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
    // Wipes the raw secret key only; the base64 copy in keys is the caller's to protect.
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

std::string signPackage(const std::filesystem::path& package, std::string_view version,
                        std::string_view secretKeyBase64) {
    if (!isVersionLine(version)) return {};
    const auto digest = fileDigest(package);
    if (!digest) return {};
    const std::string signature = signDetached(statement(version, *digest), secretKeyBase64);
    if (signature.empty()) return {};
    std::string text(version);
    text.append("\n").append(signature).append("\n");
    return text;
}

std::optional<std::string> verifyPackage(const std::filesystem::path& package, std::string_view signatureFile,
                                         std::string_view publicKeyBase64) {
    const std::size_t lineEnd = signatureFile.find('\n');
    if (lineEnd == std::string_view::npos) return std::nullopt;
    std::string_view version = signatureFile.substr(0, lineEnd);
    // The signed statement holds the version without a carriage return, and isVersionLine would
    // refuse one.
    if (version.ends_with('\r')) version.remove_suffix(1);
    if (!isVersionLine(version)) return std::nullopt;
    const auto digest = fileDigest(package);
    // All that follows the first line is taken as the signature. White space around it is trimmed,
    // but a further line of text makes decoding fail.
    if (!digest || !verifyDetached(statement(version, *digest), signatureFile.substr(lineEnd + 1), publicKeyBase64)) {
        return std::nullopt;
    }
    return std::string(version);
}

}  // namespace velquin
