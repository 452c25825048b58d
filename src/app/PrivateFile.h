#pragma once
// The first run's configuration file: written once, readable only by its owner (it may hold the
// database account's password). PosixPrivateFile.cpp: mode 0600. Win32PrivateFile.cpp: an access list
// granting the owner alone.
#include <filesystem>
#include <string>

namespace velquin::app {

// Writes text to file, making its folder first; on failure error says why, in UTF-8.
bool writePrivateFile(const std::filesystem::path& file, const std::string& text, std::string* error);

}  // namespace velquin::app
