#pragma once
// Opening a link with the desktop's handler (browser, messenger), behind a seam for tests.
#include <QString>
#include <functional>

namespace velquin::desktop {

class Links final {
public:
    // False when nothing was opened: for a scheme other than the web's and files', also when the
    // desktop has no handler registered for it (the handler would start and fail unseen); for a web
    // link, also when no browser is found.
    static bool open(const QString& url);
    // This desktop has a handler for SCHEME: a desktop entry declaring x-scheme-handler/SCHEME (mimeapps.list,
    // mimeinfo.cache; PosixLinks.cpp), on Windows a registered URL protocol (Win32Links.cpp).
    static bool hasSchemeHandler(const QString& scheme);
    // A web link has a program here to open it: on Linux a handler for SCHEME, a named browser ($BROWSER) or
    // one xdg-open would try, since Qt hands the link to xdg-open, which fails unseen without any
    // (PosixLinks.cpp); on Windows the shell itself says when none is registered.
    static bool hasWebBrowser(const QString& scheme);
    // Test seams: while set, the open hook is called instead of all of open(); the handler hook only in
    // place of the desktop's handler, once the link has passed the check for one.
    static void setOpenHook(std::function<bool(const QString&)> hook);
    static void setHandlerHook(std::function<bool(const QString&)> hook);
};

}  // namespace velquin::desktop
