/*
 * Shows messages from one tray icon, built at the first show that finds a tray and reused
 * afterwards. Each show makes the icon visible, sends the message and starts the timer; a timeout
 * or a click hides the icon, and only the click emits clicked().
 */
#include "desktop/TrayBalloon.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <chrono>

namespace velquin::desktop {

namespace {
using namespace std::chrono_literals;
const QString kAppId = QStringLiteral("io.github.velquin.Velquin");
// How long a balloon stays; the tray icon goes with it.
constexpr auto kMessageTime = 10s;

std::function<void(const QString&, const QString&)>& showHook() {
    static std::function<void(const QString&, const QString&)> hook;
    return hook;
}
}  // namespace

TrayBalloon::TrayBalloon(QObject* parent, QIcon icon) : QObject(parent), m_icon(std::move(icon)) {}

TrayBalloon::~TrayBalloon() = default;

void TrayBalloon::setShowHook(std::function<void(const QString&, const QString&)> hook) {
    showHook() = std::move(hook);
}

void TrayBalloon::show(const QString& title, const QString& body) {
    if (showHook()) {
        showHook()(title, body);
        return;
    }
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(this);
        m_tray->setObjectName(QStringLiteral("notificationTray"));
        // Falls back from the given icon to the theme's, then to the style's information icon.
        const QIcon icon = m_icon.isNull() ? QIcon::fromTheme(kAppId) : m_icon;
        m_tray->setIcon(icon.isNull() ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation) : icon);
        connect(m_tray, &QSystemTrayIcon::messageClicked, this, [this] {
            m_tray->hide();
            emit clicked();
        });
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, m_tray, &QSystemTrayIcon::hide);
    }
    // The icon comes first, since Qt shows no message for a hidden one.
    m_tray->show();
    m_tray->showMessage(title, body, QSystemTrayIcon::Information, static_cast<int>(kMessageTime / 1ms));
    // Starting a running timer restarts it: a second message 6 s after the first keeps the icon
    // until 16 s.
    m_timer->start(kMessageTime);
}

}  // namespace velquin::desktop
