#pragma once
// Where this platform has the running program and the user's own folders: PosixSystemPaths.cpp,
// Win32SystemPaths.cpp.
#include <filesystem>

namespace velquin::systempaths {

// The running executable's real file, links resolved; empty when it cannot be found.
std::filesystem::path runningExecutable();

// The user's folder of the client's configuration: $XDG_CONFIG_HOME/velquin (~/.config/velquin);
// on Windows Velquin in the per-user application-data folder.
std::filesystem::path userConfigFolder();

// The user's folder of the client's data: $XDG_DATA_HOME/velquin (~/.local/share/velquin); on
// Windows the same folder as the configuration.
std::filesystem::path userDataFolder();

// Whether this process may create files in folder (an installed program's folder is not the user's).
bool folderWritable(const std::filesystem::path& folder);

}  // namespace velquin::systempaths
