#pragma once
// Deployment configuration: one INI file in UTF-8, read once at start-up, never written.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ServiceEndpoints.h"

namespace velquin {

// Text members hold the file's UTF-8: widgets take them with QString::fromStdString, file paths as
// they are. What goes into a request or to the platform database goes through the *Gbk() accessors.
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
    bool copyCodes = false;        // each newly arrived code onto the clipboard (the receive tab's box)
    bool notifyEnabled = true;     // desktop notifications for arrived codes and final send results
    bool historyEnabled = true;    // the local history of takes (本机统计)
    int historyKeepDays = 90;      // its events older than this are pruned at start-up; 0: kept
    std::filesystem::path source;  // the file it came from, empty when none was found

    std::string serverAddressGbk() const;
    std::string updateHostGbk() const;
    std::string segmentHostGbk() const;
    // The connection speaks GBK from its handshake on.
    std::string databaseUserGbk() const;
    std::string databasePasswordGbk() const;
    // settingsRoot, or defaultSettingsRoot() when it is empty.
    std::filesystem::path settingsRootPath() const;

    // The required keys left without a value, as "[server] address", in file-layout order.
    std::vector<std::string> missingKeys() const;

    // Reads an INI text over base; unknown keys are ignored, a malformed number keeps base's value,
    // the last of repeated keys wins.
    static Config parse(std::string_view iniText, Config base);
    static Config parse(std::string_view iniText);
    // --config FILE, else velquin.ini beside the executable, else userConfigFile() (ConfigFile.h).
    // error is set (naming the file, in Chinese: the user reads it) when an explicitly named file
    // cannot be read, when no file is found, or when the file found lacks a required key; the values
    // read are returned even then.
    static Config load(const std::optional<std::filesystem::path>& explicitFile,
                       const std::filesystem::path& executableDir, std::string* error = nullptr);

    static std::filesystem::path defaultSettingsRoot();
};

}  // namespace velquin
