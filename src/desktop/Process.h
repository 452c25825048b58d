#pragma once
// Ending the own process and starting another executable, behind a seam so tests can watch them.
#include <QString>
#include <QStringList>
#include <functional>

namespace velquin::desktop {

class Process final {
public:
    // Ends the process at once: no destructors, no saving (workers are not stopped either).
    [[noreturn]] static void exitNow(int code = 0);
    static bool startDetached(const QString& program, const QStringList& arguments = {});

    // Test seams: while set, these are called instead of the real operations. exitNow then throws
    // ExitRequested after the hook, so the caller's stack unwinds instead of the process ending.
    static void setExitHook(std::function<void(int)> hook);
    static void setStartHook(std::function<bool(const QString&, const QStringList&)> hook);

    struct ExitRequested {
        int code;
    };
};

}  // namespace velquin::desktop
