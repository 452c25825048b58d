#pragma once
// The local store: folders and files under a root, a table per folder, a record per key path.
#include <filesystem>
#include <string>
#include <string_view>

namespace velquin {

struct SettingsResult {
    bool ok = false;
    std::string error;  // GBK text, empty on success
    std::string value;  // for reads
};

class Settings final {
public:
    SettingsResult createDatabase(const std::filesystem::path& root, std::string_view name);
    SettingsResult openDatabase(const std::filesystem::path& root, std::string_view name);
    SettingsResult createTable(std::string_view table);
    SettingsResult readField(std::string_view table, std::string_view key, std::string_view field) const;
    SettingsResult writeField(std::string_view table, std::string_view key, std::string_view field,
                              std::string_view value);

    // Folder names of a key: its bytes in decimal, two bytes per folder, an odd last byte alone.
    static std::filesystem::path keyPath(std::string_view key);
    std::filesystem::path fieldPath(std::string_view table, std::string_view key, std::string_view field) const;

private:
    std::filesystem::path m_root;
    std::string m_name;  // GBK
    bool m_open = false;
};

// File names in the store are GBK texts; on the file system they are written as Unicode (UTF-8 on Linux).
std::filesystem::path pathFromGbk(std::string_view gbk);

}  // namespace velquin
