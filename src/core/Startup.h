#pragma once
// The file work of start-up and update around the program folder, without widgets. The folder and
// the executable's name are given, never looked up here, so tests run in a temporary folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velquin::startup {

struct ProgramFiles {
    std::filesystem::path folder;
    std::filesystem::path executableName;  // file name only, as on disk

    std::filesystem::path executable() const { return folder / executableName; }
    // Where the running executable waits while an update replaces it.
    std::filesystem::path movedAside() const { return folder / (executableName.string() + ".gx"); }

    // The folder and name of the running program (its real file, links resolved).
    static ProgramFiles ofRunningProgram();
};

// Files left by earlier updates, deleted at every start.
void removeUpdateLeftovers(const ProgramFiles& program);
void removeMovedAside(const ProgramFiles& program);

// The version the update host offers in its version file: the text after the first "版本号:" up to
// the end of its line, white space around it ignored. nullopt when no update is offered: no
// "版本号" in the file, or no version number after it.
std::optional<std::string> offeredVersion(std::string_view versionFileGbk);
// The offered version when its text differs from clientVersion, else nullopt (no update).
std::optional<std::string> updateOffered(std::string_view versionFileGbk, std::string_view clientVersion);

bool moveExecutableAside(const ProgramFiles& program);
// Puts the executable moved aside back under its own name (replacing whatever is there); true when
// it is back or was never moved.
bool restoreExecutable(const ProgramFiles& program);

}  // namespace velquin::startup
