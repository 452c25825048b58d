/*
 * Deletes what updates leave behind, reads the offered version and moves the executable by
 * renaming it within its folder. During an update moveExecutableAside comes first, and
 * restoreExecutable undoes it by the reverse rename. Neither clean-up function may run in between,
 * since both delete the moved-aside copy that restoreExecutable needs.
 */
#include "core/Startup.h"

#include <array>

#include "base/Text.h"
#include "core/SystemPaths.h"

namespace velquin::startup {

namespace fs = std::filesystem;

namespace {
// A file still held by a process that is just ending may refuse the first attempts.
constexpr int kDeleteAttempts = 10;

// Errors are dropped and a missing file is not one, so the passes after a successful removal
// change nothing.
void removeRepeatedly(const fs::path& file) {
    for (int i = 0; i < kDeleteAttempts; ++i) {
        std::error_code ec;
        fs::remove(file, ec);
    }
}
}  // namespace

ProgramFiles ProgramFiles::ofRunningProgram() {
    const fs::path self = systempaths::runningExecutable();
    if (self.empty()) return {};
    return {self.parent_path(), self.filename()};
}

void removeUpdateLeftovers(const ProgramFiles& program) {
    // Names of the packages and backups that earlier releases left behind.
    static const std::array<fs::path, 2> kOldReleaseFiles{fs::path("新Lorame.zip"), fs::path("新Lorame客户端.exe.gx")};
    for (const auto& name : kOldReleaseFiles) removeRepeatedly(program.folder / name);
    removeRepeatedly(program.movedAside());
}

void removeMovedAside(const ProgramFiles& program) {
    std::error_code ec;
    fs::remove(program.movedAside(), ec);
}

std::optional<std::string> offeredVersion(std::string_view versionFileGbk) {
    if (!text::contains(versionFileGbk, gbk("版本号"))) return std::nullopt;
    std::string version = text::after(versionFileGbk, gbk("版本号:"));
    // Without a line break find_first_of gives npos, and substr then keeps the whole rest.
    version = version.substr(0, version.find_first_of("\r\n"));
    const auto first = version.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    // For " 2.1 " first is 1 and the last non-blank is 3, so 3 characters remain.
    return version.substr(first, version.find_last_not_of(" \t") - first + 1);
}

std::optional<std::string> updateOffered(std::string_view versionFileGbk, std::string_view clientVersion) {
    auto version = offeredVersion(versionFileGbk);
    // Only equality counts, so an older version is offered as well.
    if (version && *version == clientVersion) return std::nullopt;
    return version;
}

bool moveExecutableAside(const ProgramFiles& program) {
    std::error_code ec;
    if (!fs::is_regular_file(program.executable(), ec)) return false;
    fs::rename(program.executable(), program.movedAside(), ec);
    return !ec;
}

bool restoreExecutable(const ProgramFiles& program) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(program.movedAside(), ec))) return true;
    fs::rename(program.movedAside(), program.executable(), ec);
    return !ec;
}

}  // namespace velquin::startup
