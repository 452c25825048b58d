#include "docking/PublicDockingPage.h"

#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>

#include "core/DockingEntry.h"
#include "core/PlatformApi.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/Responsive.h"
#include "gui/Worker.h"
#include "ui_PublicDockingPage.h"

namespace velquin::docking {

namespace {

constexpr int kColumnWidths[DockingTableModel::kColumnCount] = {150, 300, 80, 80, 0, 280};

void setUpList(QTreeView* list, DockingTableModel* model) {
    gui::setUpList(list, model, kColumnWidths);
    list->setColumnHidden(DockingTableModel::statusColumn, true);
}

}  // namespace

PublicDockingPage::PublicDockingPage(const PlatformClient& platform, Clock& clock, QWidget* parent)
    : gui::Page(parent), m_platform(platform), m_clock(clock), m_ui(std::make_unique<Ui::PublicDockingPage>()) {
    createControls();

    m_worker = std::make_unique<gui::Worker>(platform, clock, [this](gui::WorkerContext& worker) {
        gui::loadList(
            worker, m_loaded,
            [&worker] {
                // Read on the worker's thread: a long list never stalls the window.
                return parseDockingList(worker.platform().publicDockingList(worker.api()).text);
            },
            [this](std::vector<DockingEntry>& entries) {
                m_publicModel->setEntries(std::move(entries));
                finishLoad();
            });
    });

    connect(m_ui->编辑框_公开搜索, &QLineEdit::textChanged, this, &PublicDockingPage::filter);
    connect(m_ui->超级列表框_公开专属列表, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popUpMenu(m_ui->超级列表框_公开专属列表, m_publicMenu, at); });
    connect(m_ui->超级列表框_公开专属列表1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popUpMenu(m_ui->超级列表框_公开专属列表1, m_resultMenu, at); });
    connect(m_publicMenu->actions().at(0), &QAction::triggered, this, &PublicDockingPage::joinFromPublicList);
    connect(m_publicMenu->actions().at(1), &QAction::triggered, this, &PublicDockingPage::startLoad);
    connect(m_resultMenu->actions().at(0), &QAction::triggered, this, &PublicDockingPage::joinFromResults);
}

PublicDockingPage::~PublicDockingPage() = default;

void PublicDockingPage::createControls() {
    m_ui->setupUi(this);

    m_publicModel = new DockingTableModel(QString(), false, this);
    m_resultModel = new DockingTableModel(QString(), false, this);
    setUpList(m_ui->超级列表框_公开专属列表, m_publicModel);
    setUpList(m_ui->超级列表框_公开专属列表1, m_resultModel);

    m_publicMenu = new QMenu(QStringLiteral("公开加入专属"), this);
    m_publicMenu->setObjectName(m_publicMenu->title());
    m_publicMenu->addAction(QStringLiteral("加入专属(&J)"));
    m_publicMenu->addAction(QStringLiteral("刷新(&R)"));
    m_resultMenu = new QMenu(QStringLiteral("专属"), this);
    m_resultMenu->setObjectName(m_resultMenu->title());
    m_resultMenu->addAction(QStringLiteral("加入专属"));
}

void PublicDockingPage::loadRequested() {
    m_focusAfterLoad = window()->focusWidget();
    startLoad();
}

bool PublicDockingPage::startLoad() {
    if (m_loading) return false;
    // A run whose list is filled may still be on its way out of its thread: let it end first.
    if (m_worker->isRunning()) m_worker->stop();
    m_loading = true;
    if (!m_focusAfterLoad) m_focusAfterLoad = window()->focusWidget();
    // The status column's cells stay in the model (the filter searches them) but are never shown.
    m_loaded = gui::LoadedList{window(), m_ui->进度条7, [this] { m_publicModel->clear(); }};
    return m_worker->start();
}

void PublicDockingPage::finishLoad() {
    m_loading = false;
    // Called before the loaded-list pattern enables the window again: focus once it is.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_focusAfterLoad) m_focusAfterLoad->setFocus(Qt::OtherFocusReason);
            emit loadFinished();
        },
        Qt::QueuedConnection);
}

void PublicDockingPage::filter() {
    const QString typed = m_ui->编辑框_公开搜索->text();
    if (typed.isEmpty()) {
        m_ui->超级列表框_公开专属列表1->hide();
        return;
    }
    m_ui->超级列表框_公开专属列表1->show();
    m_resultModel->setSelection(m_publicModel->entries(), m_publicModel->matchingRows(gui::toGbk(typed)));
}

std::string PublicDockingPage::selectedCode(const QTreeView* list) {
    const auto* model = static_cast<const DockingTableModel*>(list->model());
    return trimSpaces(model->cellText(selectedRow(*list), DockingTableModel::codeColumn));
}

void PublicDockingPage::popUpMenu(QTreeView* list, QMenu* menu, const QPoint& position) {
    selectedRowForMenu(*list, position);
    if (selectedCode(list).empty()) return;
    menu->popup(list->viewport()->mapToGlobal(position));
}

void PublicDockingPage::joinFromPublicList() {
    joinFrom(m_ui->超级列表框_公开专属列表);
}

void PublicDockingPage::joinFromResults() {
    joinFrom(m_ui->超级列表框_公开专属列表1);
}

void PublicDockingPage::joinFrom(QTreeView* list) {
    const std::string code = selectedCode(list);
    if (code.empty()) return;
    const api::StatusReply reply = gui::runResponsive([this, code] {
        ApiClient client;
        return m_platform.joinDocking(client, code);
    });
    gui::Messages::info(window(), gui::fromGbk(reply.text));
}

}  // namespace velquin::docking
