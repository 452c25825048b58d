#include "notices/AnnouncementWindow.h"

#include "core/PlatformApi.h"
#include "gui/Gbk.h"
#include "ui_AnnouncementWindow.h"

namespace velquin::notices {

AnnouncementWindow::AnnouncementWindow(const PlatformClient& platform, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::AnnouncementWindow>()) {
    m_ui->setupUi(this);
    setFixedSize(size());
    setWindowTitle(QStringLiteral("Velquin公告栏 客服QQ：") + QString::fromStdString(platform.deployment().serviceQq));
    // The server breaks lines with CR LF; the text box wants one break per line.
    QString notice = gui::fromGbkDocument(platform.account().announcement);
    notice.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_ui->编辑框1->setPlainText(notice);
}

AnnouncementWindow::~AnnouncementWindow() = default;

}  // namespace velquin::notices
