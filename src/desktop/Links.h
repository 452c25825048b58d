#pragma once
// Opening a link with the desktop's handler (browser, messenger), behind a seam for tests.
#include <QString>
#include <functional>

namespace velquin::desktop {

class Links final {
public:
    // False when nothing was opened: for a scheme other than the web's and files', also when the
    // desktop has no handler registered for it (xdg-open would start and fail unseen).
    static bool open(const QString& url);
    // A desktop entry of this desktop declares x-scheme-handler/SCHEME (mimeapps.list, mimeinfo.cache).
    static bool hasSchemeHandler(const QString& scheme);
    // Test seam: while set, called instead of the desktop handler.
    static void setOpenHook(std::function<bool(const QString&)> hook);
};

}  // namespace velquin::desktop
