/*
 * Connects the page's buttons, keys and right-click menus to handlers that read the selected row,
 * send a request and bring the list into line with the reply. Cell texts, codes and reply messages
 * are GBK bytes, converted to QString only where they meet the interface. Delete, pause and resume
 * ask for confirmation first and on success change just the one row, while a successful join loads
 * the whole list again. Each request makes its own ApiClient inside the function handed to the gui
 * helpers.
 */
#include "docking/DockingPage.h"

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include "base/Text.h"
#include "core/ApiClient.h"
#include "core/DockingEntry.h"
#include "core/PlatformApi.h"
#include "gui/Gbk.h"
#include "gui/Keys.h"
#include "gui/LoadedList.h"
#include "gui/Messages.h"
#include "gui/Responsive.h"
#include "ui_DockingPage.h"

namespace velquin::docking {

namespace {

// Pixel widths in the model's column order. A column added to the model without a width here would
// get 0.
constexpr int kColumnWidths[DockingTableModel::kColumnCount] = {130, 300, 80, 90, 90, 178};

// The parent owns the menu and the menu owns its actions. The order of items matters, since
// createMenus connects them by position.
QMenu* menu(QWidget* parent, const QString& title, std::initializer_list<QString> items) {
    auto* m = new QMenu(title, parent);
    m->setObjectName(title);
    for (const QString& item : items) m->addAction(item);
    return m;
}

}  // namespace

// The platform client is kept by reference and must outlive the page. createControls has to run
// first, because setupUi creates the widgets that the connections below use.
DockingPage::DockingPage(const PlatformClient& platform, QWidget* parent)
    : gui::Page(parent), m_platform(platform), m_ui(std::make_unique<Ui::DockingPage>()) {
    createControls();
    createMenus();

    connect(m_ui->超级按钮_专属_刷新, &QToolButton::clicked, this, &DockingPage::loadList);
    connect(m_ui->超级按钮_加入对接, &QToolButton::clicked, this, &DockingPage::openJoinPanel);
    connect(m_ui->超级按钮_删除对接, &QToolButton::clicked, this, &DockingPage::deleteSelected);
    connect(m_ui->按钮_加入对接, &QPushButton::clicked, this, &DockingPage::join);
    connect(m_ui->编辑框_加入对接, &QLineEdit::returnPressed, this, &DockingPage::join);
    connect(m_ui->按钮_加入对接取消, &QPushButton::clicked, this, &DockingPage::cancelJoin);
    gui::onEscape(m_ui->分组框_加入对接, [this] { cancelJoin(); });
    connect(m_ui->超级列表框_专属列表, &QWidget::customContextMenuRequested, this, &DockingPage::popUpMenu);
}

// Defined here, where ui_DockingPage.h makes Ui::DockingPage complete; the unique_ptr cannot
// delete an incomplete type.
DockingPage::~DockingPage() = default;

void DockingPage::createControls() {
    m_ui->setupUi(this);

    m_model = new DockingTableModel(QStringLiteral("状态"), true, this);
    gui::setUpList(m_ui->超级列表框_专属列表, m_model, kColumnWidths);
}

void DockingPage::createMenus() {
    m_menus.pause = menu(this, QStringLiteral("暂停对接"),
                         {QStringLiteral("复制对接码"), QStringLiteral("暂停对接(&Z)"), QStringLiteral("删除对接(&T)"),
                          QStringLiteral("刷新(&W)")});
    m_menus.resume = menu(this, QStringLiteral("恢复对接"),
                          {QStringLiteral("复制对接码(&Y)"), QStringLiteral("恢复对接(&H)"),
                           QStringLiteral("删除对接(&P)"), QStringLiteral("刷新(&K)")});
    m_menus.refresh = menu(this, QStringLiteral("专属刷新"), {QStringLiteral("刷新(&Q)")});

    // Ties an action to a handler by its index in the lists above: item 1 of the pause menu is
    // "暂停对接(&Z)" and runs pauseSelected. Inserting or moving an item means changing the indexes
    // below too.
    const auto on = [this](QMenu* m, int item, void (DockingPage::*action)()) {
        connect(m->actions().at(item), &QAction::triggered, this, action);
    };
    on(m_menus.pause, 0, &DockingPage::copyCode);
    on(m_menus.pause, 1, &DockingPage::pauseSelected);
    on(m_menus.pause, 2, &DockingPage::deleteSelected);
    on(m_menus.pause, 3, &DockingPage::loadList);
    on(m_menus.resume, 0, &DockingPage::copyCode);
    on(m_menus.resume, 1, &DockingPage::resumeSelected);
    on(m_menus.resume, 2, &DockingPage::deleteSelected);
    on(m_menus.resume, 3, &DockingPage::loadList);
    on(m_menus.refresh, 0, &DockingPage::loadList);
}

void DockingPage::loadRequested() {
    // The window is disabled while the list loads, which takes the focus from the toolbar button.
    const QPointer<QWidget> focused = window()->focusWidget();
    loadList();
    if (focused) focused->setFocus(Qt::OtherFocusReason);
}

void DockingPage::loadList() {
    const gui::LoadedList list{window(), m_ui->进度条3, [this] { m_model->clear(); }};
    // The first function fetches and parses without touching the model or the widgets; the second
    // moves the finished entries into the model.
    gui::loadList(
        list,
        [this] {
            ApiClient client;
            return parseDockingList(m_platform.dockingList(client).text);
        },
        [this](std::vector<DockingEntry>& entries) { m_model->setEntries(std::move(entries)); });
}

void DockingPage::openJoinPanel() {
    // cancelJoin only hides the panel, so text from an earlier attempt would still be there.
    m_ui->编辑框_加入对接->clear();
    m_ui->分组框_加入对接->show();
    m_ui->编辑框_加入对接->setFocus(Qt::OtherFocusReason);
}

void DockingPage::cancelJoin() {
    m_ui->分组框_加入对接->hide();
}

void DockingPage::join() {
    // Converted and trimmed once, so that the check and the request see the same bytes.
    const std::string code = trimSpaces(gui::toGbk(m_ui->编辑框_加入对接->text()));
    if (!isDockingCode(code)) {
        gui::Messages::info(window(), QStringLiteral("对接码输入错误"));
        return;
    }
    const api::StatusReply reply = gui::runResponsive([this, code] {
        ApiClient client;
        return m_platform.joinDocking(client, code);
    });
    // On failure the panel stays open with the typed code, ready to be corrected.
    if (!reply.succeeded) {
        gui::Messages::info(window(), gui::fromGbk(reply.text));
        return;
    }
    m_ui->分组框_加入对接->hide();
    // The reply is used only for success and a message, so the new entry's columns have to come
    // from a fresh load.
    loadList();
}

int DockingPage::selectedRow() const {
    // The qualification is needed: inside the class, the plain name finds this member and hides
    // the free function.
    return docking::selectedRow(*m_ui->超级列表框_专属列表);
}

std::string DockingPage::selectedCell(int column) const {
    return m_model->cellText(selectedRow(), column);
}

void DockingPage::deleteSelected() {
    // The code is copied before the dialog opens, so the request concerns the row that was
    // selected when the command began. Without a usable code the user is asked to select an entry.
    const std::string code = selectedCell(DockingTableModel::codeColumn);
    if (!isDockingCode(code)) {
        gui::Messages::info(window(), QStringLiteral("请选择要删除的对接"));
        return;
    }
    if (!gui::Messages::confirm(window(), QStringLiteral("删除对接"))) return;
    const api::StatusReply reply = gui::runResponsive([this, code] {
        ApiClient client;
        return m_platform.deleteDocking(client, code);
    });
    if (reply.succeeded) {
        m_model->removeEntry(selectedRow());
    } else {
        gui::Messages::info(window(), gui::fromGbk(reply.text));
    }
}

void DockingPage::pauseSelected() {
    if (!isDockingCode(selectedCell(DockingTableModel::codeColumn))) {
        gui::Messages::info(window(), QStringLiteral("操作对接失败"));
        return;
    }
    // The request flips the entry whatever its state, so pausing goes ahead only from "正常". The
    // pause menu also appears for other statuses except "暂停"; there this command quietly does
    // nothing.
    if (selectedCell(DockingTableModel::statusColumn) != gbk("正常")) return;
    toggleSelected(QStringLiteral("暂停对接"), "暂停");
}

// Has no status test of its own: popUpMenu offers this command only on rows whose status is "暂停".
void DockingPage::resumeSelected() {
    if (!isDockingCode(selectedCell(DockingTableModel::codeColumn))) {
        gui::Messages::info(window(), QStringLiteral("操作对接失败"));
        return;
    }
    toggleSelected(QStringLiteral("恢复对接"), "正常");
}

void DockingPage::toggleSelected(const QString& question, const char* newStatus) {
    const std::string code = selectedCell(DockingTableModel::codeColumn);
    if (!gui::Messages::confirm(window(), question)) return;
    // The same request serves both directions and carries only the code; newStatus never reaches
    // the server.
    const api::StatusReply reply = gui::runResponsive([this, code] {
        ApiClient client;
        return m_platform.toggleDocking(client, code);
    });
    if (reply.succeeded) {
        // Stored as GBK like the loaded cells, so the comparisons in pauseSelected and popUpMenu
        // keep matching. After a pause the row reads "暂停" and the next right click offers the
        // resume menu.
        m_model->setStatus(selectedRow(), gbk(newStatus));
    } else {
        gui::Messages::info(window(), gui::fromGbk(reply.text));
    }
}

void DockingPage::copyCode() {
    const std::string code = selectedCell(DockingTableModel::codeColumn);
    // With no code to copy, the clipboard keeps its content.
    if (!code.empty()) QGuiApplication::clipboard()->setText(gui::fromGbk(code));
}

void DockingPage::popUpMenu(const QPoint& position) {
    // Must come before the cells are read, because selectedCell goes by the current selection.
    selectedRowForMenu(*m_ui->超级列表框_专属列表, position);
    QMenu* chosen = m_menus.refresh;
    // An empty code means no entry, which leaves only the refresh menu.
    if (!selectedCell(DockingTableModel::codeColumn).empty())
        chosen = selectedCell(DockingTableModel::statusColumn) == gbk("暂停") ? m_menus.resume : m_menus.pause;
    // The position is relative to the viewport, not to the whole view, so mapping from the view
    // would shift the menu by the header's height. popup returns at once; the chosen action reads
    // the selection when it is triggered.
    chosen->popup(m_ui->超级列表框_专属列表->viewport()->mapToGlobal(position));
}

}  // namespace velquin::docking
