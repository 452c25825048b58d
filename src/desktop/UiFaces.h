#pragma once
// The faces of the client's UI font on this desktop: a narrow one for Latin letters and digits first, then
// the Chinese ones, the first installed of them serving.
#include <QStringList>

namespace velquin::desktop {

QStringList uiFontFamilies();

}  // namespace velquin::desktop
