#include "desktop/Notifier.h"

#include <QApplication>
#include <QDBusConnection>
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
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected()) {
            showOnBus(bus, title, body);
        } else {
            showInTray(title, body);
        }
    }

private:
    // Asynchronous throughout: asking the bus whether the service runs would be a blocking round trip
    // on the window thread, so the call is simply made and a refusal falls back to the tray.
    void showOnBus(QDBusConnection& bus, const QString& title, const QString& body) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        const QStringList actions{QStringLiteral("default"), QStringLiteral("打开")};
        QVariantMap hints;
        hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("io.github.velquin.Velquin"));
        call << QStringLiteral("Velquin") << uint{0} << QStringLiteral("velquin") << title << body << actions << hints
             << int{-1};
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, title, body](QDBusPendingCallWatcher* done) {
            const QDBusPendingReply<uint> reply = *done;
            if (reply.isError()) {
                showInTray(title, body);
            } else {
                m_shown.insert(reply.value());
            }
            done->deleteLater();
        });
    }

    void showInTray(const QString& title, const QString& body) {
        if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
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
