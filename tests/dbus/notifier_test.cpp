// The desktop notifier on a private session bus (dbus-run-session), against a stand-in notification
// service on a connection of its own: what Notify receives, clicks, refusals, and no bus at all.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>
#include <memory>
#include <vector>

#include "desktop/Notifier.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The connection QDBusConnection::sessionBus() makes; it exists only once something asked for it.
const QString kDefaultSessionConnection = QStringLiteral("qt_default_session_bus");

// A notification server as a desktop runs one, with the capabilities and answers a case wants.
class StandInService final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Filled by position in Notify(), so the fields must stay in the order of its parameters.
    struct Call {
        QString appName;
        uint replacesId;
        QString icon, summary, body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };

    StandInService(QStringList capabilities, bool refuse)
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in"))),
          m_capabilities(std::move(capabilities)),
          m_refuse(refuse) {
        m_bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots);
        m_registered = m_bus.registerService(kService);
    }
    // Gives the name up so that the next case, or the next round of a loop, can register it again.
    ~StandInService() override {
        m_bus.unregisterService(kService);
        m_bus.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
    }
    // False without a bus or when the name could not be taken. Cases assert it first, as the
    // notifier would otherwise talk to another server or to none.
    bool registered() const { return m_registered; }

    // The user clicks notification id (a signal from the service, as a desktop sends it).
    void click(uint id) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ActionInvoked"));
        // The key is the first entry of the action pair the notifier is expected to send with
        // Notify.
        signal << id << QStringLiteral("default");
        m_bus.send(signal);
    }

    std::vector<Call> calls;
    int capabilityQueries = 0;

public slots:
    QStringList GetCapabilities() {
        ++capabilityQueries;
        return m_capabilities;
    }
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        // Recorded before the refusal, so a refused attempt counts as a call too.
        calls.push_back({appName, replacesId, icon, summary, body, actions, hints, timeout});
        if (m_refuse) {
            // The error is the reply to the caller; the 0 returned after it is not sent.
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("notifications are blocked"));
            return 0;
        }
        // The call is already in the list, so the first notification gets 40 + 1 = 41 and the
        // second 42.
        return static_cast<uint>(40 + calls.size());
    }

private:
    QDBusConnection m_bus;
    QStringList m_capabilities;
    bool m_refuse;
    bool m_registered = false;
};

bool defaultSessionBusMade() {
    // Constructing by name only looks up an existing connection, whereas sessionBus() would create
    // the very thing being checked.
    return QDBusConnection(kDefaultSessionConnection).isConnected();
}

// The default connection outlives the notifier that caused it, so this case has to run before any
// case in the same process that shows something.
TEST(NotifierOff, NoBusCallUntilSomethingIsShown) {
    StandInService service({QStringLiteral("body")}, false);
    ASSERT_TRUE(service.registered());
    {
        auto notifier = velquin::desktop::makeDesktopNotifier();
        // Lets work queued by the constructor run, so a delayed connection would be noticed as
        // well.
        QCoreApplication::processEvents();
        // With [notify] enabled=0 nothing is ever shown, so nothing may connect, subscribe or ask.
        EXPECT_FALSE(defaultSessionBusMade());
    }
    // Checked again after the notifier is destroyed, because its destructor must not touch the bus
    // either.
    EXPECT_FALSE(defaultSessionBusMade());
    EXPECT_EQ(service.capabilityQueries, 0);
    EXPECT_TRUE(service.calls.empty());
}

// The two servers differ only in the body-markup capability. With it, A&B must arrive as A&amp;B
// and the tags and quotes escaped; without it, the raw text must arrive unchanged, or users would
// read the entities.
TEST(NotifierBus, NotifyArgumentsAndTheBodyEscapedOnlyForMarkupServers) {
    struct Case {
        const char* what;
        QStringList capabilities;
        QString body;
    };
    const QString raw = QStringLiteral("尾号 8000 的发送结果：<b>A&B</b> \"ok\"");
    const Case cases[] = {
        {"markup",
         {QStringLiteral("body"), QStringLiteral("body-markup"), QStringLiteral("actions")},
         QStringLiteral("尾号 8000 的发送结果：&lt;b&gt;A&amp;B&lt;/b&gt; &quot;ok&quot;")},
        {"plain text", {QStringLiteral("body"), QStringLiteral("actions")}, raw},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StandInService service(c.capabilities, false);
        ASSERT_TRUE(service.registered());
        auto notifier = velquin::desktop::makeDesktopNotifier();
        // Attached before show(), so a fallback signalled during the call is counted too.
        QSignalSpy fellBack(notifier.get(), &velquin::desktop::Notifier::fellBack);
        notifier->show(QStringLiteral("[1001]青橙外卖"), raw);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !service.calls.empty(); }, 10000));
        ASSERT_EQ(service.calls.size(), 1u);
        const auto& call = service.calls.front();
        EXPECT_EQ(call.appName, QStringLiteral("Velquin"));
        EXPECT_EQ(call.replacesId, 0u);
        EXPECT_EQ(call.icon, QStringLiteral("io.github.velquin.Velquin"));  // the installed application id
        EXPECT_EQ(call.summary, QStringLiteral("[1001]青橙外卖"));
        EXPECT_EQ(call.body, c.body);
        // A list of pairs, key then label: one action, whose key is what click() sends back.
        EXPECT_EQ(call.actions, (QStringList{QStringLiteral("default"), QStringLiteral("打开")}));
        EXPECT_EQ(call.hints,
                  (QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("io.github.velquin.Velquin")}}));
        // Leaves the display time to the server.
        EXPECT_EQ(call.timeout, -1);
        EXPECT_EQ(service.capabilityQueries, 1);
        EXPECT_EQ(fellBack.count(), 0);
    }
}

TEST(NotifierBus, AClickOnOurNotificationActivatesOthersDoNot) {
    StandInService service({QStringLiteral("actions")}, false);
    ASSERT_TRUE(service.registered());
    auto notifier = velquin::desktop::makeDesktopNotifier();
    QSignalSpy activated(notifier.get(), &velquin::desktop::Notifier::activated);
    notifier->show(QStringLiteral("1001"), QStringLiteral("尾号 8000 的验证码：731946"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.calls.empty(); }, 10000));

    // Another program's notification (id 7) first, then ours (41): only ours counts, once.
    service.click(7);
    service.click(41);
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() > 0; }, 10000));
    // The click on 7 was sent first and so was delivered before the one on 41; a count of 1
    // therefore shows it was ignored, not merely late.
    EXPECT_EQ(activated.count(), 1);
}

TEST(NotifierBus, ARefusalFallsBackToTheTray) {
    StandInService service({QStringLiteral("body")}, true);
    ASSERT_TRUE(service.registered());
    auto notifier = velquin::desktop::makeDesktopNotifier();
    QSignalSpy fellBack(notifier.get(), &velquin::desktop::Notifier::fellBack);
    notifier->show(QStringLiteral("1001"), QStringLiteral("尾号 8000 的验证码：731946"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fellBack.count() > 0; }, 10000));
    // One attempt only: the notifier must not repeat a refused notification.
    EXPECT_EQ(service.calls.size(), 1u);
}

// Needs a run in which no session bus can be reached, while the NotifierBus cases need one, so the
// two groups cannot share a run.
TEST(NotifierNoBus, WithoutASessionBusTheTrayIsTheOnlyWay) {
    auto notifier = velquin::desktop::makeDesktopNotifier();
    QSignalSpy fellBack(notifier.get(), &velquin::desktop::Notifier::fellBack);
    notifier->show(QStringLiteral("1001"), QStringLiteral("尾号 8000 的验证码：731946"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fellBack.count() > 0; }, 10000));
    // One notification shown gives one fallback, so the tray would not show it twice.
    EXPECT_EQ(fellBack.count(), 1);
}

}  // namespace

#include "notifier_test.moc"
