#include "catalogue/CataloguePage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include "base/Text.h"
#include "catalogue/ApplyProjectWindow.h"
#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "core/ProjectEntry.h"
#include "gui/Gbk.h"
#include "gui/LoadedList.h"
#include "gui/Messages.h"
#include "gui/Responsive.h"
#include "ui_CataloguePage.h"

namespace velquin::catalogue {

namespace {

constexpr int kColumnWidths[ProjectTableModel::kColumnCount] = {100, 300, 150, 120, 200};

}  // namespace

CataloguePage::CataloguePage(const PlatformClient& platform, QWidget* parent)
    : gui::Page(parent), m_platform(platform), m_ui(std::make_unique<Ui::CataloguePage>()) {
    createControls();

    connect(m_ui->按钮_项目列表_收短信_刷新, &QPushButton::clicked, this, &CataloguePage::refresh);
    connect(m_ui->按钮_项目列表_收短信_搜索, &QPushButton::clicked, this, &CataloguePage::search);
    connect(m_ui->编辑框_项目列表_收短信_搜索项目, &QLineEdit::returnPressed, this, &CataloguePage::search);
    connect(m_ui->选择框_已收藏项目列表, &QCheckBox::clicked, this, &CataloguePage::showFavourites);
    connect(m_ui->超级按钮1, &QToolButton::clicked, this, &CataloguePage::openApplyWindow);
    connect(m_ui->超级列表框_项目列表_收短信, &QWidget::customContextMenuRequested, this, &CataloguePage::popUpMenu);
    connect(m_addMenu->actions().constFirst(), &QAction::triggered, this, &CataloguePage::addFavourite);
    connect(m_removeMenu->actions().constFirst(), &QAction::triggered, this, &CataloguePage::removeFavourite);
}

CataloguePage::~CataloguePage() = default;

void CataloguePage::createControls() {
    m_ui->setupUi(this);

    m_model = new ProjectTableModel(this);
    gui::setUpList(m_ui->超级列表框_项目列表_收短信, m_model, kColumnWidths);

    const auto menu = [this](const QString& title, const QString& item) {
        auto* m = new QMenu(title, this);
        m->setObjectName(title);
        m->addAction(item);
        return m;
    };
    m_addMenu = menu(QStringLiteral("短信收藏项目"), QStringLiteral("收藏(&S)"));
    m_removeMenu = menu(QStringLiteral("取消收藏项目"), QStringLiteral("取消收藏(&A)"));
}

void CataloguePage::refresh() {
    m_ui->选择框_已收藏项目列表->setChecked(false);
    loadProjects({});
}

void CataloguePage::search() {
    // Taken as typed: only a box that is empty altogether is refused.
    const QString typed = m_ui->编辑框_项目列表_收短信_搜索项目->text();
    if (typed.isEmpty()) {
        gui::Messages::info(window(), QStringLiteral("请输入搜索内容"));
        return;
    }
    m_ui->选择框_已收藏项目列表->setChecked(false);
    loadProjects(gui::toGbk(typed));
}

void CataloguePage::showFavourites(bool ticked) {
    if (ticked) {
        loadFavourites();
    } else {
        refresh();
    }
}

void CataloguePage::loadProjects(const std::string& searchText) {
    const gui::LoadedList list{window(), m_ui->进度条1, [this] { m_model->clear(); }};
    // The reply is cut into records off the window thread: a large catalogue never stalls it.
    gui::loadList(
        list,
        [this, searchText] {
            ApiClient client;
            return ProjectTableModel::listRows(m_platform.listProjects(client, searchText));
        },
        [this](ProjectTableModel::Rows& rows) { m_model->setRows(std::move(rows)); });
}

void CataloguePage::loadFavourites() {
    const gui::LoadedList list{window(), m_ui->进度条1, [this] { m_model->clear(); }};
    gui::loadList(
        list,
        [this] {
            ApiClient client;
            return ProjectTableModel::favouriteRows(m_platform.listFavourites(client));
        },
        [this](ProjectTableModel::Rows& rows) { m_model->setRows(std::move(rows)); });
}

void CataloguePage::popUpMenu(const QPoint& position) {
    const int row = m_ui->超级列表框_项目列表_收短信->currentIndex().isValid()
                        ? m_ui->超级列表框_项目列表_收短信->currentIndex().row()
                        : -1;
    if (row < 0 || text::toInt(m_model->cellText(row, ProjectTableModel::idColumn)) < 1000) return;
    m_menuRow = QPersistentModelIndex(m_model->index(row, ProjectTableModel::idColumn));
    QMenu* menu = m_ui->选择框_已收藏项目列表->isChecked() ? m_removeMenu : m_addMenu;
    menu->popup(m_ui->超级列表框_项目列表_收短信->viewport()->mapToGlobal(position));
}

int CataloguePage::menuRow() const {
    return m_menuRow.isValid() ? m_menuRow.row() : -1;
}

void CataloguePage::addFavourite() {
    const int row = menuRow();
    if (row < 0) return;
    const api::StatusReply reply = gui::runResponsive([this, id = m_model->cellText(row, ProjectTableModel::idColumn),
                                                       name = m_model->cellText(row, ProjectTableModel::nameColumn),
                                                       price = m_model->cellText(row, ProjectTableModel::priceColumn)] {
        ApiClient client;
        return m_platform.addFavourite(client, id, name, price);
    });
    if (reply.succeeded) {
        m_model->markFavourite(menuRow());
    } else {
        gui::Messages::info(window(), gui::fromGbk(reply.text));
    }
}

void CataloguePage::removeFavourite() {
    const int row = menuRow();
    if (row < 0) return;
    const std::string id = m_model->cellText(row, ProjectTableModel::idColumn);
    if (text::toInt(id) <= 999) return;
    // The list stays as it is while the request runs; only the removed row goes.
    const gui::LoadedList list{window(), m_ui->进度条1, {}};
    gui::loadList(
        list,
        [this, id] {
            ApiClient client;
            return m_platform.removeFavourite(client, id);
        },
        [this](const api::StatusReply& reply) {
            if (reply.succeeded) m_model->removeProject(menuRow());
        });
}

void CataloguePage::openApplyWindow() {
    // Modal without a nested event loop, so that the page's handler returns at once.
    auto* apply = new ApplyProjectWindow(m_platform, window());
    apply->setAttribute(Qt::WA_DeleteOnClose);
    apply->setWindowModality(Qt::ApplicationModal);
    apply->show();
}

}  // namespace velquin::catalogue
