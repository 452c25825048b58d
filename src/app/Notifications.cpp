#include "app/Notifications.h"

#include "core/ProjectItems.h"
#include "desktop/Notifier.h"
#include "gui/Gbk.h"
#include "reception/ReceivePage.h"
#include "sending/SendPage.h"

namespace velquin::app {

namespace {

QString lastFour(const QString& number) {
    return number.size() > 4 ? number.right(4) : number;
}

// The whole list item would fill a notification's title with its ID and price.
QString projectName(const QString& project) {
    return gui::fromGbk(projectNameOfItem(gui::toGbk(project)));
}

}  // namespace

Notifications::Notifications(MainWindow& window, desktop::Notifier& notifier, bool enabled)
    : QObject(&window), m_window(&window), m_notifier(notifier), m_enabled(enabled) {
    if (auto* receive = qobject_cast<reception::ReceivePage*>(window.page(mainwindow::PageSlot::receive)))
        connect(receive, &reception::ReceivePage::codeArrived, this, &Notifications::codeArrived);
    if (auto* send = qobject_cast<sending::SendPage*>(window.page(mainwindow::PageSlot::send)))
        connect(send, &sending::SendPage::sendResultFinal, this, &Notifications::sendResultFinal);
    connect(&notifier, &desktop::Notifier::activated, this, &Notifications::raiseWindow);
}

void Notifications::codeArrived(const QString& project, const QString& number, const QString& code, bool copied) {
    notify(projectName(project),
           (copied ? QStringLiteral("尾号 %1 的验证码：%2（已复制）") : QStringLiteral("尾号 %1 的验证码：%2"))
               .arg(lastFour(number), code));
}

void Notifications::sendResultFinal(const QString& project, const QString& number, const QString& result) {
    notify(projectName(project), QStringLiteral("尾号 %1 的发送结果：%2").arg(lastFour(number), result));
}

void Notifications::notify(const QString& title, const QString& body) {
    if (!m_enabled || !m_window || m_window->isActiveWindow()) return;
    m_notifier.show(title, body);
}

void Notifications::raiseWindow() {
    if (!m_window) return;
    if (m_window->isMinimized()) m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

}  // namespace velquin::app
