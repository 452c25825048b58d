#pragma once
// The remembered password, sealed with a per-user key (libsodium secretbox). The key lives in a file
// that only its owner can read; a value without the seal's prefix is taken as a clear password.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velquin {

class CredentialSeal final {
public:
    explicit CredentialSeal(std::filesystem::path keyFile) : m_keyFile(std::move(keyFile)) {}

    // Sealed text (printable, never holds "|"); empty on failure.
    std::string seal(std::string_view password) const;
    // Clear text of a sealed value; a value that is not sealed comes back unchanged. nullopt when a
    // sealed value cannot be opened (other user, other key, damaged).
    std::optional<std::string> open(std::string_view stored) const;

    static bool isSealed(std::string_view stored);

private:
    std::optional<std::string> loadKey(bool create) const;
    std::filesystem::path m_keyFile;
};

}  // namespace velquin
