/*
 * Shows fixed help text in a window of its own, with a close button laid over the text box. The
 * service number in the title is read once, at construction.
 */
#include "notices/ForwardHelpWindow.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "core/PlatformApi.h"
#include "gui/Keys.h"

namespace velquin::notices {

ForwardHelpWindow::ForwardHelpWindow(const PlatformClient& platform, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ForwardHelpWindow"));
    setWindowTitle(QStringLiteral("自动转码对接帮助  客服QQ：") +
                   QString::fromStdString(platform.deployment().serviceQq));
    setFixedSize(583, 312);

    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("编辑框1"));
    text->setGeometry(0, 0, 592, 288);
    text->setPlainText(helpText());
    // Tab moves the focus on, so the close button can be reached from the text box by keyboard.
    text->setTabChangesFocus(true);

    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("按钮1"));
    // Spans x 416 to 544 and y 216 to 264, inside the text box's area.
    close->setGeometry(416, 216, 128, 48);
    close->raise();  // it lies over the text box's lower right corner
    // close() hides the window; it deletes the object only if Qt::WA_DeleteOnClose is set, which
    // isn't done here.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    gui::closeOnEscape(this);
}

ForwardHelpWindow::~ForwardHelpWindow() = default;

QString ForwardHelpWindow::helpText() {
    return QStringLiteral(
        "\n\n"
        "   第一步：打开需要转发的QQ界面，将消息发送模式改成Enter发送。\n\n\n\n"
        "   第二步：鼠标移入光标图案处，一直按住鼠标左键，拖动鼠标至QQ窗口标题，松开鼠标左键。\n\n\n\n"
        "   第三步：当QQ界面标题正确出现在窗口标题，表示抓取成功。\n\n\n\n"
        "   第四步：选择整个或单个转码，启动运行即可。");
}

}  // namespace velquin::notices
