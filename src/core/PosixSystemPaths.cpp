/*
 * Finds the running executable and the per-user folders on Linux. Each folder comes from its XDG
 * variable, else from HOME, else from the temporary directory. The folders are only named here,
 * not created.
 */
#include <unistd.h>

#include <cstdlib>

#include "core/SystemPaths.h"

namespace velquin::systempaths {

namespace {

std::filesystem::path envPath(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to nothing counts as unset; otherwise the folders would become relative to
    // the working directory.
    return (v && *v) ? std::filesystem::path(v) : std::filesystem::path();
}

std::filesystem::path homeDir() {
    auto home = envPath("HOME");
    return home.empty() ? std::filesystem::temp_directory_path() : home;
}

}  // namespace

std::filesystem::path runningExecutable() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
    // An empty path tells the caller that the link could not be resolved.
    return ec ? std::filesystem::path() : self;
}

std::filesystem::path userConfigFolder() {
    auto configHome = envPath("XDG_CONFIG_HOME");
    if (configHome.empty()) configHome = homeDir() / ".config";
    return configHome / "velquin";
}

std::filesystem::path userDataFolder() {
    auto dataHome = envPath("XDG_DATA_HOME");
    if (dataHome.empty()) dataHome = homeDir() / ".local" / "share";
    return dataHome / "velquin";
}

bool folderWritable(const std::filesystem::path& folder) {
    return ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace velquin::systempaths
