#include <fstream>
#include <string>
#include <system_error>

#include "desktop/Installing.h"

namespace velquin::desktop {

namespace {

std::filesystem::path& packageFileList() {
    static std::filesystem::path list = "/var/lib/dpkg/info/velquin.list";
    return list;
}

// dpkg names each file it installed on a line of the package's list; reading it needs no dpkg to run.
bool installedByPackage(const std::filesystem::path& executable) {
    std::ifstream list(packageFileList());
    std::string line;
    while (std::getline(list, line)) {
        const std::filesystem::path listed(line);
        if (listed.filename() != executable.filename()) continue;
        if (listed == executable) return true;
        // The list may name the file through a linked folder (/bin on a merged /usr).
        std::error_code ec;
        if (std::filesystem::weakly_canonical(listed, ec) == executable && !ec) return true;
    }
    return false;
}

}  // namespace

QString installExample(const QString& version, const std::filesystem::path& executable) {
    if (!installedByPackage(executable)) return {};
    return QStringLiteral("（例如 sudo apt install ./velquin_%1_amd64.deb）").arg(version);
}

void setPackageFileList(std::filesystem::path list) {
    packageFileList() = std::move(list);
}

}  // namespace velquin::desktop
