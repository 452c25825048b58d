#pragma once
// Deployment configuration: one INI file, read once at start-up, never written.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "core/ServiceEndpoints.h"

namespace velquin {

struct Config {
    std::string serverAddress;
    ServicePorts ports;
    std::string updateHost;
    std::string updatePublicKey;  // base64 Ed25519
    int databasePort = 3306;
    std::string databaseUser;
    std::string databasePassword;
    std::string serviceQq;
    std::string forumUrl;
    std::string segmentHost;
    std::string segmentCaFile;
    std::string settingsRoot;  // empty: the per-user data folder
    std::filesystem::path source;  // the file it came from, empty when none was found

    // Reads an INI text; unknown keys are ignored, a malformed number keeps its default.
    static Config parse(const std::string& iniText);
    // --config FILE, else velquin.ini beside the executable, else $XDG_CONFIG_HOME/velquin/velquin.ini.
    // error is set when an explicitly named file cannot be read.
    static Config load(const std::optional<std::filesystem::path>& explicitFile,
                       const std::filesystem::path& executableDir, std::string* error = nullptr);

    static std::filesystem::path defaultSettingsRoot();
};

}  // namespace velquin
