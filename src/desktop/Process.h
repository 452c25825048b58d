#pragma once
// Ending the own process and starting another executable, behind a seam so tests can watch them.
#include <QString>
#include <QStringList>
#include <functional>

namespace velquin::desktop {

class Process final {
public:
    // Ends the process at once: no destructors, no saving (workers are not stopped either). Under a
    // test's exit hook it records the exit and returns instead: callers return right after it.
    static void exitNow(int code = 0);
    static bool startDetached(const QString& program, const QStringList& arguments = {});

    // Test seams: while set, these are called instead of the real operations.
    static void setExitHook(std::function<void(int)> hook);
    static void setStartHook(std::function<bool(const QString&, const QStringList&)> hook);
};

}  // namespace velquin::desktop
