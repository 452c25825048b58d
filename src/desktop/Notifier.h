#pragma once
// Desktop notifications: the freedesktop notification service over D-Bus where one runs, else the tray's
// balloon, else nothing. Behind an interface so that the client's rules can be tested without a desktop.
#include <QObject>
#include <QString>
#include <memory>

namespace velquin::desktop {

class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void show(const QString& title, const QString& body) = 0;

signals:
    // The user clicked a notification this notifier showed.
    void activated();
    // No notification service took it (none runs, it refused, no session bus): the tray's balloon was
    // used where the desktop has a tray.
    void fellBack();
};

// The best notifier this desktop offers, decided at each show (a notification service may start late).
// It touches the session bus only from its first show, and then only on a thread of its own.
std::unique_ptr<Notifier> makeDesktopNotifier(QObject* parent = nullptr);

}  // namespace velquin::desktop
