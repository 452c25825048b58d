#include "desktop/Installing.h"

namespace velquin::desktop {

QString installExample(const QString& version) {
    return QStringLiteral("（例如 sudo apt install ./velquin_%1_amd64.deb）").arg(version);
}

}  // namespace velquin::desktop
