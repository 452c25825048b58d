#pragma once
// Opening a link with the desktop's handler (browser, messenger), behind a seam for tests.
#include <QString>
#include <functional>

namespace velquin::desktop {

class Links final {
public:
    static bool open(const QString& url);
    // Test seam: while set, called instead of the desktop handler.
    static void setOpenHook(std::function<bool(const QString&)> hook);
};

}  // namespace velquin::desktop
