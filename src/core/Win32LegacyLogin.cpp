// That client wrote its value as GBK text, the password part protected with the user's data protection.
// The forms taken, each only when this user's data protection opens it:
//  - this client's own seal ("vqw1$", URL-safe base64, its entropy), for a store of ours put there;
//  - the protected bytes without entropy, as hexadecimal (either case) or as base64 (standard alphabet,
//    padded, line breaks allowed as CryptBinaryToString writes them): the ways bytes become such text.
//    The bytes as they are cannot stand there: a protected blob's second byte is zero, where a record ends.
// Anything else is a clear password, which that client accepted too; it proves nothing about whose it is,
// and neither does one protected for the whole machine.
#include <windows.h>
// wincrypt.h needs windows.h first.
#include <wincrypt.h>

#include <sodium.h>

#include <cstdint>
#include <cstring>

#include "base/Text.h"
#include "core/LegacyLogin.h"
#include "core/SealBox.h"
#include "core/Settings.h"

namespace velquin {

namespace fs = std::filesystem;

namespace {

// Any local user may create folders at the root of drive C: a record is a few hundred bytes, and a
// larger file there is nobody's login.
constexpr std::uintmax_t kMostRecordBytes = 64 * 1024;

std::optional<std::string> fromHex(std::string_view text) {
    std::string bytes(text.size() / 2, '\0');
    std::size_t length = 0;
    if (text.empty() || text.size() % 2 != 0 ||
        sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(), nullptr,
                       &length, nullptr) != 0 ||
        length != bytes.size()) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> fromBase64(std::string_view text) {
    std::string bytes(text.size(), '\0');
    std::size_t length = 0;
    if (text.empty() || sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                                          text.size(), "\r\n", &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

// Protected for the machine, a password opens for every user of it and so proves nothing about whose it
// is. The blob's flags follow its version, provider, master key version and master key.
bool forTheMachine(std::string_view sealed) {
    constexpr std::size_t kFlagsAt = 40;
    DWORD flags = 0;
    if (sealed.size() < kFlagsAt + sizeof flags) return false;
    std::memcpy(&flags, sealed.data() + kFlagsAt, sizeof flags);
    return (flags & CRYPTPROTECT_LOCAL_MACHINE) != 0;
}

std::optional<std::string> unprotect(std::string_view sealed) {
    if (forTheMachine(sealed)) return std::nullopt;
    DATA_BLOB in{static_cast<DWORD>(sealed.size()), reinterpret_cast<BYTE*>(const_cast<char*>(sealed.data()))};
    DATA_BLOB out{};
    if (!::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    std::string clear(reinterpret_cast<const char*>(out.pbData), out.cbData);
    ::SecureZeroMemory(out.pbData, out.cbData);
    ::LocalFree(out.pbData);
    // Protected with a C string's terminator: the password ends at its first zero byte, as a record does.
    if (const auto zero = clear.find('\0'); zero != std::string::npos) clear.resize(zero);
    return clear;
}

std::optional<std::string> openPassword(std::string_view part) {
    if (part.substr(0, sealbox::kWin32Prefix.size()) == sealbox::kWin32Prefix) {
        const std::string_view encoded = part.substr(sealbox::kWin32Prefix.size());
        const auto sealed = sealbox::decode(encoded);
        if (!sealed || forTheMachine(*sealed)) return std::nullopt;
        return sealbox::open({}, encoded);
    }
    if (const auto bytes = fromHex(part))
        if (auto clear = unprotect(*bytes)) return clear;
    if (const auto bytes = fromBase64(part)) return unprotect(*bytes);
    return std::nullopt;
}

}  // namespace

fs::path legacyClientRoot() {
    return fs::path(L"C:\\");
}

std::optional<RememberedLogin> readLegacyLogin(const fs::path& root) {
    const std::string table = gbk("商户信息");
    const std::string record = gbk("用户");
    Settings tree;
    if (!tree.openDatabase(root, gbk("设置")).ok) return std::nullopt;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(tree.fieldPath(table, record, record), ec);
    if (ec || size > kMostRecordBytes) return std::nullopt;
    const auto stored = tree.readField(table, record, record);
    if (!stored.ok) return std::nullopt;
    const auto fields = text::cut(stored.value, "|");
    if (fields.size() < 2 || fields[0].empty()) return std::nullopt;
    return RememberedLogin{fields[0], openPassword(fields[1]).value_or(std::string())};
}

}  // namespace velquin
