#include "core/Config.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace velquin {

namespace {

std::string trim(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

void setInt(int& target, const std::string& value) {
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    if (!value.empty() && end && *end == '\0' && n >= 0 && n <= 65535) target = static_cast<int>(n);
}

std::filesystem::path envPath(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::filesystem::path(v) : std::filesystem::path();
}

std::filesystem::path homeDir() {
    auto home = envPath("HOME");
    return home.empty() ? std::filesystem::temp_directory_path() : home;
}

}  // namespace

Config Config::parse(const std::string& iniText) {
    Config c;
    std::istringstream in(iniText);
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = trim(line.substr(1, line.size() - 2));
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = section + "." + trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));

        if (key == "server.address") c.serverAddress = value;
        else if (key == "server.account_port") setInt(c.ports.account, value);
        else if (key == "server.project_port") setInt(c.ports.project, value);
        else if (key == "server.user_port") setInt(c.ports.user, value);
        else if (key == "server.take_number_port") setInt(c.ports.takeNumber, value);
        else if (key == "server.release_port") setInt(c.ports.release, value);
        else if (key == "server.poll_port") setInt(c.ports.poll, value);
        else if (key == "server.records_port") setInt(c.ports.records, value);
        else if (key == "server.send_sms_port") setInt(c.ports.sendSms, value);
        else if (key == "server.withdraw_port") setInt(c.ports.withdraw, value);
        else if (key == "server.recharge_port") setInt(c.ports.recharge, value);
        else if (key == "update.host") c.updateHost = value;
        else if (key == "update.public_key") c.updatePublicKey = value;
        else if (key == "database.port") setInt(c.databasePort, value);
        else if (key == "database.user") c.databaseUser = value;
        else if (key == "database.password") c.databasePassword = value;
        else if (key == "contact.service_qq") c.serviceQq = value;
        else if (key == "contact.forum_url") c.forumUrl = value;
        else if (key == "segment.host") c.segmentHost = value;
        else if (key == "segment.ca_file") c.segmentCaFile = value;
        else if (key == "storage.settings_root") c.settingsRoot = value;
    }
    return c;
}

Config Config::load(const std::optional<std::filesystem::path>& explicitFile,
                    const std::filesystem::path& executableDir, std::string* error) {
    std::vector<std::filesystem::path> candidates;
    if (explicitFile) {
        candidates.push_back(*explicitFile);
    } else {
        candidates.push_back(executableDir / "velquin.ini");
        auto configHome = envPath("XDG_CONFIG_HOME");
        if (configHome.empty()) configHome = homeDir() / ".config";
        candidates.push_back(configHome / "velquin" / "velquin.ini");
    }
    for (const auto& file : candidates) {
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        std::ostringstream text;
        text << in.rdbuf();
        Config c = parse(text.str());
        c.source = file;
        return c;
    }
    if (explicitFile && error) *error = "cannot read configuration file " + explicitFile->string();
    return Config{};
}

std::filesystem::path Config::defaultSettingsRoot() {
    auto dataHome = envPath("XDG_DATA_HOME");
    if (dataHome.empty()) dataHome = homeDir() / ".local" / "share";
    return dataHome / "velquin";
}

}  // namespace velquin
