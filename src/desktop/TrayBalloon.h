#pragma once
// The tray's balloon: a tray icon shown only while its message is, for desktops without a notification
// service (and Windows, where it is the notification).
#include <QIcon>
#include <QObject>
#include <QString>
#include <functional>

class QSystemTrayIcon;
class QTimer;

namespace velquin::desktop {

class TrayBalloon final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayBalloon)
public:
    // Without an icon the tray shows the desktop theme's icon of the application.
    explicit TrayBalloon(QObject* parent = nullptr, QIcon icon = {});
    ~TrayBalloon() override;

    // Nothing is shown where the desktop has no tray.
    void show(const QString& title, const QString& body);

    // Test seam: while set, called in place of the tray (which the offscreen platform has not).
    static void setShowHook(std::function<void(const QString& title, const QString& body)> hook);

signals:
    void clicked();

private:
    QIcon m_icon;
    QSystemTrayIcon* m_tray = nullptr;
    QTimer* m_timer = nullptr;
};

}  // namespace velquin::desktop
