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
};

// The best notifier this desktop offers, decided at each show (a notification service may start late).
std::unique_ptr<Notifier> makeDesktopNotifier(QObject* parent = nullptr);

}  // namespace velquin::desktop
