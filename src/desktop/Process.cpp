/*
 * Ends the program or starts another one, giving a replaceable hook the first say. Each hook lives
 * in a function-local static and starts empty; empty means the real operation runs, so setting an
 * empty function restores it.
 */
#include "desktop/Process.h"

#include <QProcess>
#include <cstdlib>

namespace velquin::desktop {

namespace {
std::function<void(int)>& exitHook() {
    static std::function<void(int)> hook;
    return hook;
}
std::function<bool(const QString&, const QStringList&)>& startHook() {
    static std::function<bool(const QString&, const QStringList&)> hook;
    return hook;
}
}  // namespace

void Process::exitNow(int code) {
    if (exitHook()) {
        exitHook()(code);
        return;
    }
    // _Exit runs neither atexit handlers nor the destructors of static objects, which std::exit
    // would.
    std::_Exit(code);
}

bool Process::startDetached(const QString& program, const QStringList& arguments) {
    if (startHook()) return startHook()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

void Process::setExitHook(std::function<void(int)> hook) {
    exitHook() = std::move(hook);
}
void Process::setStartHook(std::function<bool(const QString&, const QStringList&)> hook) {
    startHook() = std::move(hook);
}

}  // namespace velquin::desktop
