/*
 * Shows the account figures and the server contact in a row of labels. Account texts arrive
 * through showAccount() and showBalance(), which both write by index through setPart(). Contact
 * changes take another path: a watcher posts each state to the GUI thread, where showContact()
 * sets the extra label.
 */
#include "mainwindow/StatusParts.h"

#include <QLabel>

#include "core/PlatformApi.h"
#include "core/ServerContact.h"
#include "gui/Gbk.h"

namespace velquin::mainwindow {

namespace {
constexpr std::array<int, StatusParts::kPartCount> kWidths{170, 150, 150, 90, 180};
}

StatusParts::StatusParts(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("状态条1"));
    setSizeGripEnabled(false);
    setFixedHeight(20);
    for (int i = 0; i < kPartCount; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("状态条1_%1").arg(i));
        label->setMinimumWidth(kWidths[static_cast<std::size_t>(i)]);
        // Only the last part, index 4, has a stretch factor, so it takes up the spare width.
        addWidget(label, i == kPartCount - 1 ? 1 : 0);
        m_parts[static_cast<std::size_t>(i)] = label;
    }
    m_contactPart = new QLabel(this);
    m_contactPart->setObjectName(QStringLiteral("状态条1_服务器"));
    m_contactPart->setMinimumWidth(80);
    addWidget(m_contactPart);
}

// The watcher holds this, so it must be withdrawn before the bar goes. A watched contact therefore
// has to outlive the bar.
StatusParts::~StatusParts() {
    if (m_contact) m_contact->unwatch();
}

void StatusParts::watchContact(ServerContact& contact, Clock& clock) {
    m_contact = &contact;
    // Told on the reporting worker's thread: only posted from there.
    contact.watch(clock, [this](const ContactState& state) {
        // The state is captured by value because the call runs later. With this as the context
        // object, Qt discards calls still queued when the bar is destroyed.
        QMetaObject::invokeMethod(
            this, [this, state] { showContact(state); }, Qt::QueuedConnection);
    });
    // Done after watch(), so a change reported in between isn't lost: its queued call runs later
    // than this direct one and overwrites it.
    showContact(contact.state());
}

QString StatusParts::contactLostText() {
    return QStringLiteral("服务器无响应");
}

QString StatusParts::lastReplyTip(const ContactState& state) {
    if (!state.lastReply) return QStringLiteral("尚未收到服务器的应答");
    const LocalDateTime& t = *state.lastReply;
    // Fields other than the year are padded to two digits: month 3 and hour 7 appear as 03 and 07.
    return QStringLiteral("最后一次应答：%1-%2-%3 %4:%5:%6")
        .arg(t.year)
        .arg(t.month, 2, 10, QLatin1Char('0'))
        .arg(t.day, 2, 10, QLatin1Char('0'))
        .arg(t.hour, 2, 10, QLatin1Char('0'))
        .arg(t.minute, 2, 10, QLatin1Char('0'))
        .arg(t.second, 2, 10, QLatin1Char('0'));
}

void StatusParts::showContact(const ContactState& state) {
    // Said once for the whole outage, not once a request; no box interrupts the user.
    m_contactPart->setText(state.failing ? contactLostText() : QString());
    m_contactPart->setToolTip(state.failing ? lastReplyTip(state) : QString());
}

// Valid indexes are 0 to 4; others read as an empty string and are ignored by setPart(). The
// contact label can't be reached by index.
QString StatusParts::part(int index) const {
    return index >= 0 && index < kPartCount ? m_parts[static_cast<std::size_t>(index)]->text() : QString();
}

void StatusParts::setPart(int index, const QString& text) {
    if (index >= 0 && index < kPartCount) m_parts[static_cast<std::size_t>(index)]->setText(text);
}

void StatusParts::showAccount(const PlatformClient& platform) {
    setPart(0, QStringLiteral("用户:") + gui::fromGbk(platform.account().userName));
    // Goes through showBalance() so that the sign-in figures and later ones get the same labels.
    showBalance(platform.account().balance, platform.account().withdrawable);
    setPart(3, QStringLiteral("版本:") + gui::fromGbk(platform.deployment().clientVersion));
    setPart(4, QStringLiteral("客服QQ:") + gui::fromGbk(platform.account().serviceQq));
}

void StatusParts::showBalance(std::string_view balance, std::string_view withdrawable) {
    // The amount is shown as received, without parsing: 12.50 becomes 余额:12.50.
    setPart(1, QStringLiteral("余额:") + gui::fromGbk(balance));
    setPart(2, QStringLiteral("可提现:") + gui::fromGbk(withdrawable));
}

}  // namespace velquin::mainwindow
