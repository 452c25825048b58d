#include "core/Config.h"

#include <array>
#include <cstdlib>
#include <variant>

#include "base/Paths.h"
#include "base/Text.h"
#include "core/ConfigFile.h"
#include "core/Ini.h"
#include "core/SystemPaths.h"
#include "platform/SafeFiles.h"

namespace velquin {

namespace {

using Target = std::variant<std::string Config::*, int Config::*, int ServicePorts::*, bool Config::*>;

struct Field {
    std::string_view section;
    std::string_view key;
    Target target;
    bool required = false;
};

const std::array kFields{
    Field{"server", "address", &Config::serverAddress, true},
    Field{"server", "account_port", &ServicePorts::account},
    Field{"server", "project_port", &ServicePorts::project},
    Field{"server", "user_port", &ServicePorts::user},
    Field{"server", "take_number_port", &ServicePorts::takeNumber},
    Field{"server", "release_port", &ServicePorts::release},
    Field{"server", "poll_port", &ServicePorts::poll},
    Field{"server", "records_port", &ServicePorts::records},
    Field{"server", "send_sms_port", &ServicePorts::sendSms},
    Field{"server", "withdraw_port", &ServicePorts::withdraw},
    Field{"server", "recharge_port", &ServicePorts::recharge},
    Field{"update", "host", &Config::updateHost, true},
    Field{"update", "public_key", &Config::updatePublicKey},
    Field{"database", "port", &Config::databasePort},
    Field{"database", "user", &Config::databaseUser},
    Field{"database", "password", &Config::databasePassword},
    Field{"contact", "service_qq", &Config::serviceQq},
    Field{"contact", "forum_url", &Config::forumUrl},
    Field{"segment", "host", &Config::segmentHost},
    Field{"segment", "ca_file", &Config::segmentCaFile},
    Field{"storage", "settings_root", &Config::settingsRoot},
    Field{"reception", "copy_codes", &Config::copyCodes},
    Field{"notify", "enabled", &Config::notifyEnabled},
    Field{"history", "enabled", &Config::historyEnabled},
    Field{"history", "keep_days", &Config::historyKeepDays},
};

// Every number of the file is a port or a count of days, both within 0..65535.
void setPort(int& target, const std::string& value) {
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    if (!value.empty() && end && *end == '\0' && n >= 0 && n <= 65535) target = static_cast<int>(n);
}

// Anything but a clear "off" keeps the default on: a typo should not silence arriving codes.
void setSwitch(bool& target, const std::string& value) {
    std::string v;
    for (char ch : value) v += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    if (v == "0" || v == "false" || v == "off" || v == "no") target = false;
    if (v == "1" || v == "true" || v == "on" || v == "yes") target = true;
}

void assign(Config& c, const Target& target, const std::string& value) {
    if (const auto* str = std::get_if<std::string Config::*>(&target)) c.*(*str) = value;
    if (const auto* number = std::get_if<int Config::*>(&target)) setPort(c.*(*number), value);
    if (const auto* port = std::get_if<int ServicePorts::*>(&target)) setPort(c.ports.*(*port), value);
    if (const auto* flag = std::get_if<bool Config::*>(&target)) setSwitch(c.*(*flag), value);
}

Config fromSections(const std::vector<ini::Section>& sections, Config c = Config{}) {
    for (const ini::Section& section : sections) {
        for (const ini::Entry& entry : section.entries) {
            for (const Field& field : kFields) {
                if (field.section == section.name && field.key == entry.key) assign(c, field.target, entry.value);
            }
        }
    }
    return c;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : "、") + part;
    return out;
}

}  // namespace

std::string Config::serverAddressGbk() const {
    return text::utf8ToGbk(serverAddress);
}
std::string Config::updateHostGbk() const {
    return text::utf8ToGbk(updateHost);
}
std::string Config::segmentHostGbk() const {
    return text::utf8ToGbk(segmentHost);
}
std::string Config::databaseUserGbk() const {
    return text::utf8ToGbk(databaseUser);
}
std::string Config::databasePasswordGbk() const {
    return text::utf8ToGbk(databasePassword);
}

std::filesystem::path Config::settingsRootPath() const {
    return settingsRoot.empty() ? defaultSettingsRoot() : pathFromUtf8(settingsRoot);
}

std::vector<std::string> Config::missingKeys() const {
    std::vector<std::string> missing;
    for (const Field& field : kFields) {
        if (field.required && (this->*std::get<std::string Config::*>(field.target)).empty())
            missing.push_back("[" + std::string(field.section) + "] " + std::string(field.key));
    }
    return missing;
}

Config Config::parse(std::string_view iniText, Config base) {
    return fromSections(ini::parse(iniText), std::move(base));
}

Config Config::parse(std::string_view iniText) {
    return fromSections(ini::parse(iniText));
}

Config Config::load(const std::optional<std::filesystem::path>& explicitFile,
                    const std::filesystem::path& executableDir, std::string* error) {
    std::vector<std::filesystem::path> candidates;
    if (explicitFile) {
        candidates.push_back(*explicitFile);
    } else {
        candidates.push_back(executableDir / "velquin.ini");
        candidates.push_back(userConfigFile());
    }
    for (const auto& file : candidates) {
        const auto sections = ini::load(file);
        if (!sections) continue;
        Config c = fromSections(*sections);
        c.source = file;
        if (const auto missing = c.missingKeys(); !missing.empty() && error)
            *error = "配置文件 " + files::printable(file) + " 缺少 " + joined(missing);
        return c;
    }
    if (error) {
        std::vector<std::string> looked;
        for (const auto& file : candidates) looked.push_back(files::printable(file));
        *error = explicitFile ? "无法读取配置文件 " + files::printable(*explicitFile)
                              : "没有配置文件：找过 " + joined(looked);
    }
    return Config{};
}

std::filesystem::path userConfigFile() {
    return systempaths::userConfigFolder() / "velquin.ini";
}

std::string configIniText(const Config& config) {
    std::string out = "# Velquin configuration (UTF-8), written by the first-run settings window.\n";
    std::string_view section;
    for (const Field& field : kFields) {
        if (field.section != section) {
            section = field.section;
            out += "\n[" + std::string(section) + "]\n";
        }
        std::string value;
        if (const auto* str = std::get_if<std::string Config::*>(&field.target)) value = config.*(*str);
        if (const auto* number = std::get_if<int Config::*>(&field.target)) value = std::to_string(config.*(*number));
        if (const auto* port = std::get_if<int ServicePorts::*>(&field.target))
            value = std::to_string(config.ports.*(*port));
        if (const auto* flag = std::get_if<bool Config::*>(&field.target)) value = config.*(*flag) ? "1" : "0";
        // A line break in a value would start a key of its own.
        std::erase_if(value, [](char ch) { return ch == '\n' || ch == '\r'; });
        out += std::string(field.key) + "=" + value + "\n";
    }
    return out;
}

std::filesystem::path Config::defaultSettingsRoot() {
    return systempaths::userDataFolder();
}

}  // namespace velquin
