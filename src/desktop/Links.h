#pragma once
// Opening a link with the desktop's handler (browser, messenger), behind a seam for tests.
#include <QString>
#include <functional>

namespace velquin::desktop {

class Links final {
public:
    // False when nothing was opened: for a scheme other than the web's and files', also when the
    // desktop has no handler registered for it (the handler would start and fail unseen).
    static bool open(const QString& url);
    // This desktop has a handler for SCHEME: a desktop entry declaring x-scheme-handler/SCHEME (mimeapps.list,
    // mimeinfo.cache; PosixLinks.cpp), on Windows a registered URL protocol (Win32Links.cpp).
    static bool hasSchemeHandler(const QString& scheme);
    // Test seam: while set, called instead of the desktop handler.
    static void setOpenHook(std::function<bool(const QString&)> hook);
};

}  // namespace velquin::desktop
