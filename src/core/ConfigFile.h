#pragma once
// The configuration file a first run writes: where it goes and what it holds.
#include <filesystem>
#include <string>

#include "core/Config.h"

namespace velquin {

// $XDG_CONFIG_HOME/velquin/velquin.ini (~/.config/velquin/velquin.ini; on Windows
// %APPDATA%\Velquin\velquin.ini), the last place Config::load looks and the one a first run writes.
std::filesystem::path userConfigFile();

// config as an INI text that Config::parse reads back to the same values: every key the client knows,
// one line each (line breaks in a value are dropped, so no value adds a key).
std::string configIniText(const Config& config);

}  // namespace velquin
