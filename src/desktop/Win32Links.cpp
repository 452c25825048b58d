// Scheme handlers on Windows: a key of the scheme's name with a "URL Protocol" value, as a messenger registers
// its own links, for this user or for the machine. HKEY_CLASSES_ROOT is the merge of the two; they are read
// one by one since Wine's HKEY_CLASSES_ROOT shows only the machine's.
#include <windows.h>

#include "desktop/Links.h"

namespace velquin::desktop {

bool Links::hasSchemeHandler(const QString& scheme) {
    if (scheme.isEmpty() || scheme.contains(QLatin1Char('\\'))) return false;
    const std::wstring key = L"Software\\Classes\\" + scheme.toStdWString();
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        HKEY opened = nullptr;
        if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) continue;
        const bool registered =
            ::RegQueryValueExW(opened, L"URL Protocol", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        ::RegCloseKey(opened);
        if (registered) return true;
    }
    return false;
}

bool Links::hasWebBrowser(const QString&) {
    return true;
}

}  // namespace velquin::desktop
