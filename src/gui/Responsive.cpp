/*
 * Two waits that keep the windows painting: one pauses a clock on a worker thread, the other runs
 * a local loop until a timer ends it.
 */
#include "gui/Responsive.h"

#include <QTimer>

namespace velquin::gui {

void waitResponsive(Clock& clock, std::chrono::milliseconds duration) {
    runResponsive([&clock, duration] { clock.pause(duration, {}); });
}

void waitResponsive(std::chrono::milliseconds duration) {
    if (duration.count() <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace velquin::gui
