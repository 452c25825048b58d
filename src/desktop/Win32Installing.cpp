#include "desktop/Installing.h"

namespace velquin::desktop {

// The package manager's example means nothing on Windows, which has none to name yet.
QString installExample(const QString&, const std::filesystem::path&) {
    return {};
}

void setPackageFileList(std::filesystem::path) {}

}  // namespace velquin::desktop
