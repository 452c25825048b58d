#include "desktop/Installing.h"

namespace velquin::desktop {

// The package manager's example means nothing on Windows, which has none to name yet.
QString installExample(const QString&) {
    return {};
}

}  // namespace velquin::desktop
