#pragma once
// Deployment configuration: one INI file, read once at start-up, never written.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ServiceEndpoints.h"

namespace velquin {

struct Config {
    std::string serverAddress;  // required
    ServicePorts ports;
    std::string updateHost;       // required
    std::string updatePublicKey;  // base64 Ed25519
    int databasePort = 3306;
    std::string databaseUser;
    std::string databasePassword;
    std::string serviceQq;
    std::string forumUrl;
    std::string segmentHost;
    std::string segmentCaFile;
    std::string settingsRoot;      // empty: the per-user data folder
    std::filesystem::path source;  // the file it came from, empty when none was found

    // The required keys left without a value, as "[server] address", in file-layout order.
    std::vector<std::string> missingKeys() const;

    // Reads an INI text; unknown keys are ignored, a malformed number keeps its default, the last of
    // repeated keys wins.
    static Config parse(std::string_view iniText);
    // --config FILE, else velquin.ini beside the executable, else $XDG_CONFIG_HOME/velquin/velquin.ini.
    // error is set (naming the file) when an explicitly named file cannot be read, when no file is
    // found, or when the file found lacks a required key; the values read are returned even then.
    static Config load(const std::optional<std::filesystem::path>& explicitFile,
                       const std::filesystem::path& executableDir, std::string* error = nullptr);

    static std::filesystem::path defaultSettingsRoot();
};

}  // namespace velquin
