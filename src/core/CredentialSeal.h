#pragma once
// The remembered password, sealed for the current user: on Linux with a per-user key (libsodium
// secretbox) in a file that only its owner can read, on Windows with the system's data protection (no
// key file). A value without a seal's prefix is taken as a clear password; one sealed on the other
// platform does not open.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velquin {

class CredentialSeal final {
public:
    // keyFile: where the key is kept, on platforms that keep one.
    explicit CredentialSeal(std::filesystem::path keyFile) : m_keyFile(std::move(keyFile)) {}

    // Sealed text (printable, never holds "|"); empty on failure.
    std::string seal(std::string_view password) const;
    // Clear text of a sealed value; a value that is not sealed comes back unchanged. nullopt when a
    // sealed value cannot be opened (other user, other key, damaged).
    std::optional<std::string> open(std::string_view stored) const;

    static bool isSealed(std::string_view stored);

private:
    std::filesystem::path m_keyFile;
};

}  // namespace velquin
