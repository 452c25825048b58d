#include "desktop/Notifier.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QVariantMap>
#include <set>

namespace velquin::desktop {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

class DesktopNotifier final : public Notifier {
    Q_OBJECT
public:
    explicit DesktopNotifier(QObject* parent) : Notifier(parent) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected()) {
            bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                        SLOT(onActionInvoked(uint, QString)));
            bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                        SLOT(onClosed(uint, uint)));
        }
    }

    void show(const QString& title, const QString& body) override {
        if (showOnBus(title, body)) return;
        if (QSystemTrayIcon::isSystemTrayAvailable()) showInTray(title, body);
    }

private:
    bool showOnBus(const QString& title, const QString& body) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kService)) return false;
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        const QStringList actions{QStringLiteral("default"), QStringLiteral("打开")};
        QVariantMap hints;
        hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("io.github.velquin.Velquin"));
        call << QStringLiteral("Velquin") << uint{0} << QStringLiteral("velquin") << title << body << actions << hints
             << int{-1};
        // Asynchronous: a slow notification service must not stall the window thread.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
            const QDBusPendingReply<uint> reply = *done;
            if (!reply.isError()) m_shown.insert(reply.value());
            done->deleteLater();
        });
        return true;
    }

    void showInTray(const QString& title, const QString& body) {
        if (!m_tray) {
            m_tray = new QSystemTrayIcon(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation), this);
            connect(m_tray, &QSystemTrayIcon::messageClicked, this, &Notifier::activated);
            m_tray->show();
        }
        m_tray->showMessage(title, body);
    }

private slots:
    void onActionInvoked(uint id, const QString& /*action*/) {
        if (m_shown.count(id)) emit activated();
    }
    void onClosed(uint id, uint /*reason*/) { m_shown.erase(id); }

private:
    std::set<uint> m_shown;  // ids of our notifications still open; other programs' clicks are not ours
    QSystemTrayIcon* m_tray = nullptr;
};

}  // namespace

std::unique_ptr<Notifier> makeDesktopNotifier(QObject* parent) {
    return std::make_unique<DesktopNotifier>(parent);
}

}  // namespace velquin::desktop

#include "Notifier.moc"
