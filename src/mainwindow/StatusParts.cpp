#include "mainwindow/StatusParts.h"

#include <QLabel>

#include "core/PlatformApi.h"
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
        addWidget(label, i == kPartCount - 1 ? 1 : 0);
        m_parts[static_cast<std::size_t>(i)] = label;
    }
}

StatusParts::~StatusParts() = default;

QString StatusParts::part(int index) const {
    return index >= 0 && index < kPartCount ? m_parts[static_cast<std::size_t>(index)]->text() : QString();
}

void StatusParts::setPart(int index, const QString& text) {
    if (index >= 0 && index < kPartCount) m_parts[static_cast<std::size_t>(index)]->setText(text);
}

void StatusParts::showAccount(const PlatformClient& platform) {
    setPart(0, QStringLiteral("用户:") + gui::fromGbk(platform.account().userName));
    showBalance(platform.account().balance, platform.account().withdrawable);
    setPart(3, QStringLiteral("版本:") + gui::fromGbk(platform.deployment().clientVersion));
    setPart(4, QStringLiteral("客服QQ:") + gui::fromGbk(platform.account().serviceQq));
}

void StatusParts::showBalance(std::string_view balance, std::string_view withdrawable) {
    setPart(1, QStringLiteral("余额:") + gui::fromGbk(balance));
    setPart(2, QStringLiteral("可提现:") + gui::fromGbk(withdrawable));
}

}  // namespace velquin::mainwindow
