#include "gui/Responsive.h"

#include <QTimer>

namespace velquin::gui {

void waitResponsive(std::chrono::milliseconds duration) {
    if (duration.count() <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace velquin::gui
