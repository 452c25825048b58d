/*
 * Stores each value as one file at root / store / table / key folders / field. Opening or creating
 * a database sets the root, name and open flag that the other calls depend on; they refuse to work
 * before that and check again that the store folder is still there. Writes replace a file by
 * renaming, reads retry on empty content, and each failure comes back as a GBK message rather than
 * an exception of its own.
 */
#include "core/Settings.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/Paths.h"
#include "base/Text.h"

namespace velquin {

namespace fs = std::filesystem;

namespace {

SettingsResult fail(std::string_view utf8Message) {
    return {false, gbk(utf8Message), {}};
}
SettingsResult success(std::string value = {}) {
    return {true, {}, std::move(value)};
}

const std::string& fieldSuffix() {
    static const std::string suffix = gbk(".数据");
    return suffix;
}

bool writeWhole(const fs::path& file, std::string_view value) {
    // A temporary file renamed over the old one: a crash never leaves half a value behind.
    fs::path tmp = file;
    tmp += ".tmp";
    {
        // The inner block closes the stream before the rename; Windows would not rename a file
        // that is still open this way.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(value.data(), static_cast<std::streamsize>(value.size()));
        // Buffered bytes may only reach the disk here, so a full disk shows up at the flush and
        // the old file stays untouched.
        if (!out.flush()) return false;
    }
    // The value holds the sealed password: owner-only. Windows has no such bits (this only keeps the file
    // writable there); the per-user application-data folder the store lives in is private already.
    std::error_code ec;
    // Set before the rename, so the value does not first appear under its final name with wider
    // rights.
    fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write, ec);
    fs::rename(tmp, file, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

}  // namespace

fs::path pathFromGbk(std::string_view gbkText) {
    return pathFromUtf8(text::gbkToUtf8(gbkText));
}

// "abc" gives "9798/99": 97 and 98 share a folder, the odd 99 stands alone. The cast keeps bytes
// above 127, as in GBK text, from turning negative. Changing this scheme would make existing
// records unfindable.
fs::path Settings::keyPath(std::string_view key) {
    fs::path p;
    for (std::size_t i = 0; i < key.size(); i += 2) {
        std::string folder = std::to_string(static_cast<unsigned char>(key[i]));
        if (i + 1 < key.size()) folder += std::to_string(static_cast<unsigned char>(key[i + 1]));
        p /= folder;
    }
    return p;
}

// One key's folder may also lie on the path of a longer key ("ab" and "abcd"), so field files and
// key folders can sit side by side.
fs::path Settings::fieldPath(std::string_view table, std::string_view key, std::string_view field) const {
    return m_root / pathFromGbk(m_name) / pathFromGbk(table) / keyPath(key) /
           pathFromGbk(std::string(field) + fieldSuffix());
}

// An existing folder is no error. The root and name are taken over even when creation fails; later
// calls then report the missing folder themselves.
SettingsResult Settings::createDatabase(const fs::path& root, std::string_view name) {
    if (name.empty()) return fail("0001|数据库名必须1字节以上");
    std::error_code ec;
    fs::create_directories(root / pathFromGbk(name), ec);
    m_root = root;
    m_name = std::string(name);
    m_open = true;
    return ec ? fail("创建失败") : success();
}

// On failure the members stay as they were, so a store opened earlier remains open.
SettingsResult Settings::openDatabase(const fs::path& root, std::string_view name) {
    std::error_code ec;
    if (name.empty() || !fs::is_directory(root / pathFromGbk(name), ec)) return fail("库不存在");
    m_root = root;
    m_name = std::string(name);
    m_open = true;
    return success();
}

SettingsResult Settings::createTable(std::string_view table) {
    if (!m_open) return fail("库没有打开");
    std::error_code ec;
    if (!fs::is_directory(m_root / pathFromGbk(m_name), ec)) return fail("库不存在");
    if (table.empty()) return fail("表名长度不能低于1字节");
    if (text::contains(table, "|")) return fail("表名不能使用特殊符号");
    const fs::path dir = m_root / pathFromGbk(m_name) / pathFromGbk(table);
    if (fs::exists(dir, ec)) return fail("表已存在");
    if (!fs::create_directory(dir, ec)) return fail("创建表失败");
    return success();
}

// A file that cannot be opened also reads as empty and takes the same retries, 1 ms apart, before
// the read is given up.
SettingsResult Settings::readField(std::string_view table, std::string_view key, std::string_view field) const {
    if (!m_open) return fail("库没有打开");
    std::error_code ec;
    if (!fs::is_directory(m_root / pathFromGbk(m_name), ec)) return fail("库不存在");
    if (table.empty()) return fail("表不存在");
    if (key.empty()) return fail("标识无效");
    const fs::path file = fieldPath(table, key, field);
    if (!fs::is_regular_file(file, ec)) return fail("不存在");
    // A writer may be between creating and filling the file: an empty read is retried briefly.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::ifstream in(file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        std::string value = content.str();
        if (value.empty()) continue;
        // The value ends at its first zero byte; a file that starts with one gives success with an
        // empty value.
        if (const auto zero = value.find('\0'); zero != std::string::npos) value.resize(zero);
        return success(std::move(value));
    }
    return fail("读取失败");
}

SettingsResult Settings::writeField(std::string_view table, std::string_view key, std::string_view field,
                                    std::string_view value) {
    if (!m_open) return fail("库没有打开");
    std::error_code ec;
    if (!fs::is_directory(m_root / pathFromGbk(m_name), ec)) return fail("库不存在");
    if (table.empty()) return fail("表不存在");
    if (key.empty()) return fail("表标识无效");
    // An empty file could never be read back, because readField takes it for an unfinished write.
    if (value.empty()) return fail("禁止空数据");
    const fs::path file = fieldPath(table, key, field);
    // Makes the key folders on first use. An error is not looked at here: without the folder the
    // temporary file cannot be opened, and the loop ends in the write failure.
    fs::create_directories(file.parent_path(), ec);
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (writeWhole(file, value)) return success();
    }
    return fail("写入失败");
}

}  // namespace velquin
