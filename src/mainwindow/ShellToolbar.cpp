/*
 * Creates the toolbar's buttons from a constant table that holds name, position, caption and icon.
 * The returned array keeps the table's order, which is what button() relies on to find one by its
 * enumerator. Clicks are left for the caller to connect.
 */
#include "mainwindow/ShellToolbar.h"

#include <QIcon>
#include <QStringView>
#include <QToolButton>

namespace velquin::mainwindow {

namespace {

struct Entry {
    QStringView name;
    int x;
    int width;
    QStringView text;
    QStringView icon;
};

// Row order must follow ToolbarButton: projectList has the value 2, so button() returns the button
// made from row 2, at x 186. A missing row would still compile and leave a blank entry at the end.
constexpr std::array<Entry, kToolbarButtonCount> kEntries{{
    {u"超级按钮_收短信", 1, 92, u"收短信", u":/mainwindow/receive.png"},
    {u"超级按钮_发短信", 93, 92, u"发短信", u":/mainwindow/send.png"},
    {u"超级按钮_项目列表", 186, 92, u"项目列表", u":/mainwindow/projects.png"},
    {u"超级按钮_专属对接", 279, 92, u"专属对接", u":/mainwindow/docking.png"},
    {u"超级按钮_公开对接", 372, 92, u"公开专属", u":/mainwindow/public.png"},
    {u"超级按钮_安全中心", 457, 92, u"安全中心", u":/mainwindow/security.png"},
    {u"超级按钮_启动服务5", 550, 92, u"明细统计", u":/mainwindow/statistics.png"},
    {u"超级按钮_启动服务1", 643, 92, u"充值", u":/mainwindow/recharge.png"},
    {u"超级按钮_启动服务7", 736, 93, u"客服中心", u":/mainwindow/support.png"},
    {u"超级按钮_开发者说明", 829, 92, u"开发者API", u":/mainwindow/developer.png"},
}};

}  // namespace

ToolbarButtons createToolbar(QWidget* parent) {
    ToolbarButtons buttons{};
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        const Entry& e = kEntries[i];
        auto* b = new QToolButton(parent);
        b->setObjectName(e.name.toString());
        b->setText(e.text.toString());
        b->setIcon(QIcon(e.icon.toString()));
        b->setIconSize(QSize(40, 40));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        // A QToolButton takes focus only from Tab by default; StrongFocus adds the click.
        b->setFocusPolicy(Qt::StrongFocus);
        // The focused button marks the current page, after a click as much as after Tab.
        b->setStyleSheet(
            QStringLiteral("QToolButton:focus { border: 1px solid palette(highlight); border-radius: 3px;"
                           " background: palette(midlight); }"));
        // Placed by fixed coordinates, not a layout, so the row doesn't follow the parent's width.
        b->setGeometry(e.x, 3, e.width, 73);
        buttons[i] = b;
    }
    return buttons;
}

}  // namespace velquin::mainwindow
