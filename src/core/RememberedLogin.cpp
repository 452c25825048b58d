/*
 * Keeps one login as "user|sealed password" in a single field of the settings store. At start-up
 * the store is prepared and read first; only when it yields no login is the one from the legacy
 * folder written into it and read back. All reads and writes go through the same table, record and
 * field names, so these must stay in step.
 */
#include "core/RememberedLogin.h"

#include "base/Text.h"
#include "core/LegacyLogin.h"

namespace velquin {

namespace {
const std::string& storeName() {
    static const std::string name = gbk("设置");
    return name;
}
const std::string& tableName() {
    static const std::string name = gbk("商户信息");
    return name;
}
const std::string& recordName() {
    static const std::string name = gbk("用户");
    return name;
}
}  // namespace

// createTable needs an open store, so createDatabase comes first. On later starts the tables
// already exist and createTable reports a failure, which is harmless here.
void prepareSettingsStore(Settings& settings, const std::filesystem::path& root) {
    settings.createDatabase(root, storeName());
    for (const char* table : {"归属地", "用户", "标识", "商户信息"}) settings.createTable(gbk(table));
    settings.openDatabase(root, storeName());
}

std::optional<RememberedLogin> recallLogin(const Settings& settings, const CredentialSeal& seal) {
    const auto stored = settings.readField(tableName(), recordName(), recordName());
    if (!stored.ok || stored.value.empty()) return std::nullopt;
    const auto fields = text::cut(stored.value, "|");
    if (fields.size() < 2) return std::nullopt;
    // A password that does not open becomes empty, so the user name is still offered.
    return RememberedLogin{fields[0], seal.open(fields[1]).value_or(std::string())};
}

bool rememberLogin(Settings& settings, const std::filesystem::path& root, const CredentialSeal& seal,
                   const RememberedLogin& login) {
    if (!settings.openDatabase(root, storeName()).ok) return false;
    const std::string sealed = seal.seal(login.password);
    // Without a working seal the password is not written at all rather than in the clear.
    if (sealed.empty() && !login.password.empty()) return false;
    return settings.writeField(tableName(), recordName(), recordName(), login.userName + "|" + sealed).ok;
}

std::optional<RememberedLogin> recallLoginAtStart(Settings& settings, const std::filesystem::path& root) {
    return recallLoginAtStart(settings, root, legacyClientRoot());
}

// The legacy folder is consulted only when recallLogin finds nothing, so a login already in this
// store is never replaced by the old one.
std::optional<RememberedLogin> recallLoginAtStart(Settings& settings, const std::filesystem::path& root,
                                                  const std::filesystem::path& legacyRoot) {
    prepareSettingsStore(settings, root);
    const CredentialSeal seal(sealKeyFile(root));
    if (auto remembered = recallLogin(settings, seal)) return remembered;
    const auto legacy = readLegacyLogin(legacyRoot);
    if (!legacy) return std::nullopt;
    // The user name even where the password cannot be sealed here.
    if (!rememberLogin(settings, root, seal, *legacy)) rememberLogin(settings, root, seal, {legacy->userName, {}});
    // Read back from the store rather than returned from legacy, so the caller gets what a later
    // start would get, and nullopt if neither write succeeded.
    return recallLogin(settings, seal);
}

std::filesystem::path sealKeyFile(const std::filesystem::path& settingsRoot) {
    return settingsRoot / "seal.key";
}

}  // namespace velquin
