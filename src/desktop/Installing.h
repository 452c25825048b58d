#pragma once
// How users of each system install a new release by hand (the client cannot update an installed copy).
#include <QString>
#include <filesystem>

namespace velquin::desktop {

// A short example in brackets to follow "请从官网下载新版本的安装包并安装", or nothing. The package
// manager's command only for a copy it installed: it does not replace a copy unpacked or copied by hand.
QString installExample(const QString& version, const std::filesystem::path& executable);

// Test seam: the package manager's list of the files of the client's package (dpkg's by default).
void setPackageFileList(std::filesystem::path list);

}  // namespace velquin::desktop
