/*
 * Saves a delayed PNG of a window into a folder read from the environment at each call.
 */
#include "desktop/Screenshots.h"

#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace velquin::desktop {

void screenshotLater(QWidget* window, const QString& name, std::chrono::milliseconds delay) {
    const QString folder = qEnvironmentVariable("VELQUIN_SCREENSHOT_DIR");
    if (folder.isEmpty() || !window) return;
    // With window as context, Qt drops the call if the window is destroyed first.
    QTimer::singleShot(delay, window, [window = QPointer<QWidget>(window), folder, name] {
        if (!window) return;
        QDir().mkpath(folder);
        window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    });
}

}  // namespace velquin::desktop
