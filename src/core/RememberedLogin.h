#pragma once
// The one record the client keeps: the last user name and password, in table "商户信息", key and field "用户".
#include <filesystem>
#include <optional>
#include <string>

#include "core/CredentialSeal.h"
#include "core/Settings.h"

namespace velquin {

struct RememberedLogin {
    std::string userName;  // GBK
    std::string password;  // GBK, clear
};

// Creates the store "设置" with its four tables under root and opens it; results are not looked at.
void prepareSettingsStore(Settings& settings, const std::filesystem::path& root);

// nullopt when nothing usable is stored (no record, or a value without "|"). A sealed password that
// cannot be opened comes back empty.
std::optional<RememberedLogin> recallLogin(const Settings& settings, const CredentialSeal& seal);

// At start-up: prepares the store under root and recalls its login. With none remembered yet, the one the
// earlier Windows client remembered under legacyRoot (see LegacyLogin.h; read only there) is taken over
// first: its user name, and its password sealed with this client's seal when this user could open it.
std::optional<RememberedLogin> recallLoginAtStart(Settings& settings, const std::filesystem::path& root);
std::optional<RememberedLogin> recallLoginAtStart(Settings& settings, const std::filesystem::path& root,
                                                  const std::filesystem::path& legacyRoot);

// Opens the store and writes user + "|" + sealed password; false when nothing could be written.
bool rememberLogin(Settings& settings, const std::filesystem::path& root, const CredentialSeal& seal,
                   const RememberedLogin& login);

// Where the sealing key of a store lives.
std::filesystem::path sealKeyFile(const std::filesystem::path& settingsRoot);

}  // namespace velquin
