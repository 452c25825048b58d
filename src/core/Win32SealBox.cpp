// The current user's data protection (DPAPI): Windows keeps the key with the user's logon secrets,
// so there is no key file, and another user, or the same user on another machine, cannot open it.
#include <windows.h>
// wincrypt.h needs windows.h first.
#include <wincrypt.h>

#include "core/SealBox.h"

namespace velquin::sealbox {

const std::string_view kPrefix = kWin32Prefix;

namespace {

// Not a secret: it keeps data other programs protected for the same user from opening as a password
// here, and a password sealed here from opening through the plain call.
constexpr std::string_view kEntropy = "Velquin remembered login";

DATA_BLOB blob(std::string_view s) {
    return {static_cast<DWORD>(s.size()), reinterpret_cast<BYTE*>(const_cast<char*>(s.data()))};
}

// Takes what the system allocated.
std::string take(DATA_BLOB& out) {
    std::string bytes(reinterpret_cast<const char*>(out.pbData), out.cbData);
    ::SecureZeroMemory(out.pbData, out.cbData);
    ::LocalFree(out.pbData);
    return bytes;
}

}  // namespace

std::optional<std::string> close(const std::filesystem::path& /*keyFile*/, std::string_view clear) {
    DATA_BLOB in = blob(clear);
    DATA_BLOB entropy = blob(kEntropy);
    DATA_BLOB out{};
    if (!::CryptProtectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    return take(out);
}

std::optional<std::string> open(const std::filesystem::path& /*keyFile*/, std::string_view encoded) {
    const auto sealed = decode(encoded);
    if (!sealed) return std::nullopt;
    DATA_BLOB in = blob(*sealed);
    DATA_BLOB entropy = blob(kEntropy);
    DATA_BLOB out{};
    if (!::CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    return take(out);
}

}  // namespace velquin::sealbox
