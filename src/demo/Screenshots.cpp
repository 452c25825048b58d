#include "demo/Screenshots.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "demo/ClippingCheck.h"

namespace velquin::demo {

void screenshotLater(QWidget* window, const QString& name, std::chrono::milliseconds delay) {
    const QString folder = qEnvironmentVariable("VELQUIN_SCREENSHOT_DIR");
    if (folder.isEmpty() || !window) return;
    QTimer::singleShot(delay, window, [window = QPointer<QWidget>(window), folder, name] {
        if (!window) return;
        QDir().mkpath(folder);
        window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
        // A cut caption is a fault of the window, not only of its picture: one line each in clipped.txt.
        const QStringList faults = clippedControls(window);
        if (faults.isEmpty()) return;
        QFile report(QDir(folder).filePath(QStringLiteral("clipped.txt")));
        if (!report.open(QIODevice::Append | QIODevice::Text)) return;
        for (const QString& fault : faults) report.write((name + QStringLiteral(": ") + fault + u'\n').toUtf8());
    });
}

}  // namespace velquin::demo
