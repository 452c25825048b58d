// Notifications on the Linux desktops: the freedesktop service over D-Bus, else the tray's balloon.
#include "desktop/Notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QThread>
#include <QVariantMap>
#include <optional>
#include <set>

#include "desktop/TrayBalloon.h"

namespace velquin::desktop {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kAppId = QStringLiteral("io.github.velquin.Velquin");

// Everything that talks to the bus lives on a thread of its own: connecting to the session bus,
// asking the service for its capabilities and subscribing to its signals are round trips that Qt
// makes synchronously, and none of them may stall the window thread.
class BusSide final : public QObject {
    Q_OBJECT
public:
    BusSide() = default;

    void notify(const QString& title, const QString& body) {
        if (!m_connected) connectOnce();
        if (!m_bus) {
            emit refused(title, body);
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        const QStringList actions{QStringLiteral("default"), QStringLiteral("打开")};
        QVariantMap hints;
        hints.insert(QStringLiteral("desktop-entry"), kAppId);
        // Servers that render markup would read "&" and "<" in a project name or result text as tags.
        const QString shownBody = m_bodyMarkup ? body.toHtmlEscaped() : body;
        call << QStringLiteral("Velquin") << uint{0} << kAppId << title << shownBody << actions << hints << int{-1};
        auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, title, body](QDBusPendingCallWatcher* done) {
            const QDBusPendingReply<uint> reply = *done;
            if (reply.isError()) {
                emit refused(title, body);
            } else {
                m_shown.insert(reply.value());
            }
            done->deleteLater();
        });
    }

signals:
    void refused(const QString& title, const QString& body);
    void activated();

private slots:
    void onActionInvoked(uint id, const QString& /*action*/) {
        if (m_shown.count(id)) emit activated();
    }
    void onClosed(uint id, uint /*reason*/) { m_shown.erase(id); }

private:
    void connectOnce() {
        m_connected = true;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return;
        m_bus = bus;
        // No service name: Qt would look its owner up; the ids below tell our notifications apart.
        bus.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(onActionInvoked(uint, QString)));
        bus.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(onClosed(uint, uint)));
        const QDBusMessage capabilities =
            bus.call(QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities")),
                     QDBus::Block, 2000);
        if (capabilities.type() == QDBusMessage::ReplyMessage && !capabilities.arguments().isEmpty())
            m_bodyMarkup = capabilities.arguments().constFirst().toStringList().contains(QStringLiteral("body-markup"));
    }

    bool m_connected = false;
    std::optional<QDBusConnection> m_bus;
    bool m_bodyMarkup = false;
    std::set<uint> m_shown;  // ids of our notifications still open; other programs' clicks are not ours
};

class DesktopNotifier final : public Notifier {
    Q_OBJECT
public:
    explicit DesktopNotifier(QObject* parent) : Notifier(parent) {}

    ~DesktopNotifier() override {
        if (!m_thread) return;
        m_thread->quit();
        m_thread->wait();
    }

    void show(const QString& title, const QString& body) override {
        if (!m_thread) startBusSide();  // nothing touches the bus before the first notification
        QMetaObject::invokeMethod(
            m_bus, [bus = m_bus, title, body] { bus->notify(title, body); }, Qt::QueuedConnection);
    }

private:
    void startBusSide() {
        m_thread = std::make_unique<QThread>();
        m_thread->setObjectName(QStringLiteral("notifications"));
        m_bus = new BusSide;
        m_bus->moveToThread(m_thread.get());
        connect(m_thread.get(), &QThread::finished, m_bus, &QObject::deleteLater);
        connect(m_bus, &BusSide::refused, this, &DesktopNotifier::showInTray);
        connect(m_bus, &BusSide::activated, this, &Notifier::activated);
        m_thread->start();
    }

    void showInTray(const QString& title, const QString& body) {
        emit fellBack();
        if (!m_tray) {
            m_tray = new TrayBalloon(this);
            connect(m_tray, &TrayBalloon::clicked, this, &Notifier::activated);
        }
        m_tray->show(title, body);
    }

    std::unique_ptr<QThread> m_thread;
    QPointer<BusSide> m_bus;
    TrayBalloon* m_tray = nullptr;
};

}  // namespace

std::unique_ptr<Notifier> makeDesktopNotifier(QObject* parent) {
    return std::make_unique<DesktopNotifier>(parent);
}

}  // namespace velquin::desktop

#include "DBusNotifier.moc"
