#pragma once
// How users of each system install a new release by hand (the client cannot update an installed copy).
#include <QString>

namespace velquin::desktop {

// A short example in brackets to follow "请从官网下载新版本的安装包并安装", or nothing.
QString installExample(const QString& version);

}  // namespace velquin::desktop
