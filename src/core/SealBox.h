#pragma once
// Each platform's sealing under CredentialSeal: PosixSealBox.cpp (libsodium and a key file),
// Win32SealBox.cpp (the system's data protection for the current user).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velquin::sealbox {

// What starts a value each platform's seal writes. A value of the other platform's is sealed but is
// never opened (nor taken for a clear password).
inline constexpr std::string_view kPosixPrefix = "vqs1$";
inline constexpr std::string_view kWin32Prefix = "vqw1$";
// This platform's.
extern const std::string_view kPrefix;

// The sealed bytes of clear; nullopt when nothing can be sealed.
std::optional<std::string> close(const std::filesystem::path& keyFile, std::string_view clear);
// The clear text of a value's text after its prefix; nullopt when it does not open.
std::optional<std::string> open(const std::filesystem::path& keyFile, std::string_view encoded);

// Sealed bytes as printable text without "|" (URL-safe base64), and back; nullopt for a text that is
// not such.
std::string encode(std::string_view bytes);
std::optional<std::string> decode(std::string_view text);

}  // namespace velquin::sealbox
