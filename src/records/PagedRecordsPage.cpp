#include "records/PagedRecordsPage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <array>
#include <utility>

#include "base/Text.h"
#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "gui/ElidedTips.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/OneLineCells.h"
#include "gui/Responsive.h"
#include "records/RecordList.h"
#include "ui_PagedRecordsPage.h"

namespace velquin::records {

// What tells the two instances apart: their control names, column widths, methods and menu.
struct PagedRecordsInstance {
    const char* list;
    const char* bar;
    const char* countLabel;
    const char* amountLabel;
    const char* amountCaption;
    const char* pageLabel;
    const char* searchBox;
    const char* searchButton;
    const char* refreshButton;
    const char* firstButton;
    const char* previousButton;
    const char* nextButton;
    const char* lastButton;
    std::array<int, PagedRecordsPage::kColumnCount> widths;
    bool copyMenu;
    PagedRecords (PlatformClient::*plain)(ApiClient&, std::optional<std::int64_t>) const;
    PagedRecords (PlatformClient::*search)(ApiClient&, std::string_view, std::optional<std::int64_t>) const;
};

namespace {

const PagedRecordsInstance kSms{
    "超级列表框_短信明细",
    "进度条4",
    "透明标签32",
    "透明标签34",
    "总消费：",
    "透明标签_短信明细_页数",
    "编辑框_短信明细_搜索",
    "按钮_短信明细_搜索",
    "超级按钮_短信明细_刷新",
    "超级按钮_短信明细_首页",
    "超级按钮_短信明细_上一页",
    "超级按钮_短信明细_下一页",
    "超级按钮_短信明细_尾页",
    {50, 100, 180, 100, 50, 130, 280},
    true,
    &PlatformClient::smsRecords,
    &PlatformClient::searchSmsRecords,
};

const PagedRecordsInstance kReferrals{
    "超级列表框_推荐人明细",
    "进度条6",
    "透明标签32_推荐人",
    "透明标签34_推荐人",
    "推荐收入：",
    "透明标签_推荐人明细_页数",
    "编辑框_推荐人明细_搜索",
    "按钮_推荐人明细_搜索",
    "超级按钮_推荐人明细_刷新",
    "超级按钮_推荐人明细_首页",
    "超级按钮_推荐人明细_上一页",
    "超级按钮_推荐人明细_下一页",
    "超级按钮_推荐人明细_尾页",
    {50, 90, 180, 130, 50, 130, 280},
    false,
    &PlatformClient::referralRecords,
    &PlatformClient::searchReferralRecords,
};

const PagedRecordsInstance& instanceOf(PagedRecordsKind kind) {
    return kind == PagedRecordsKind::sms ? kSms : kReferrals;
}

QStringList columnTitles() {
    return {QStringLiteral("序号"), QStringLiteral("项目ID"), QStringLiteral("名称"),    QStringLiteral("手机号码"),
            QStringLiteral("价格"), QStringLiteral("时间"),   QStringLiteral("短信内容")};
}

}  // namespace

PagedRecordsPage::PagedRecordsPage(PagedRecordsKind kind, const PlatformClient& platform, Clock& clock,
                                   std::shared_ptr<RecordsSearchMode> mode, QWidget* parent)
    : gui::Page(parent),
      m_instance(instanceOf(kind)),
      m_platform(platform),
      m_clock(clock),
      m_mode(std::move(mode)),
      m_ui(std::make_unique<Ui::PagedRecordsPage>()) {
    createControls();

    connect(m_ui->refreshButton, &QToolButton::clicked, this, &PagedRecordsPage::refresh);
    connect(m_ui->searchButton, &QPushButton::clicked, this, &PagedRecordsPage::search);
    connect(m_ui->searchBox, &QLineEdit::returnPressed, m_ui->searchButton, &QPushButton::click);
    connect(m_ui->firstButton, &QToolButton::clicked, this, &PagedRecordsPage::firstPage);
    connect(m_ui->previousButton, &QToolButton::clicked, this, &PagedRecordsPage::previousPage);
    connect(m_ui->nextButton, &QToolButton::clicked, this, &PagedRecordsPage::nextPage);
    connect(m_ui->lastButton, &QToolButton::clicked, this, &PagedRecordsPage::lastPage);
    connect(m_ui->list, &QWidget::customContextMenuRequested, this, &PagedRecordsPage::popUpMenu);
}

PagedRecordsPage::~PagedRecordsPage() = default;

void PagedRecordsPage::createControls() {
    m_ui->setupUi(this);

    const PagedRecordsInstance& in = m_instance;
    const std::pair<QWidget*, const char*> names[] = {{m_ui->list, in.list},
                                                      {m_ui->progressBar, in.bar},
                                                      {m_ui->countLabel, in.countLabel},
                                                      {m_ui->amountLabel, in.amountLabel},
                                                      {m_ui->pageLabel, in.pageLabel},
                                                      {m_ui->searchBox, in.searchBox},
                                                      {m_ui->searchButton, in.searchButton},
                                                      {m_ui->refreshButton, in.refreshButton},
                                                      {m_ui->firstButton, in.firstButton},
                                                      {m_ui->previousButton, in.previousButton},
                                                      {m_ui->nextButton, in.nextButton},
                                                      {m_ui->lastButton, in.lastButton}};
    for (const auto& [control, utf8] : names) control->setObjectName(QString::fromUtf8(utf8));
    m_ui->amountCaption->setText(QString::fromUtf8(in.amountCaption));

    m_model = new RecordTableModel(columnTitles(), this);
    gui::setUpList(m_ui->list, m_model, in.widths);
    m_ui->list->setItemDelegate(new gui::OneLineCells(m_ui->list));
    gui::tipElidedCells(m_ui->list, smsColumn);

    if (in.copyMenu) {
        m_copyMenu = new QMenu(QStringLiteral("资金明细复制"), this);
        m_copyMenu->setObjectName(QStringLiteral("资金明细复制"));
        connect(m_copyMenu->addAction(QStringLiteral("复制手机号码(&E)")), &QAction::triggered, this,
                [this] { copyCell(phoneColumn); });
        connect(m_copyMenu->addAction(QStringLiteral("复制短信内容(&W)")), &QAction::triggered, this,
                [this] { copyCell(smsColumn); });
    }
}

void PagedRecordsPage::beginLoad() {
    m_loaded = gui::LoadedList{window(), m_ui->progressBar, [this] { m_model->clear(); }};
    beginRecordLoad(m_loaded, m_clock);
}

PagedRecords PagedRecordsPage::finishLoad(bool search, std::optional<std::int64_t> page) {
    const std::string searchText = search ? gui::toGbk(m_ui->searchBox->text()) : std::string();
    PagedRecords reply = gui::runResponsive([this, search, searchText, page] {
        ApiClient client;
        return search ? (m_platform.*m_instance.search)(client, searchText, page)
                      : (m_platform.*m_instance.plain)(client, page);
    });
    std::vector<RecordTableModel::Row> rows;
    rows.reserve(reply.records.size());
    for (SmsRecord& r : reply.records)
        rows.push_back({std::move(r.projectId), std::move(r.projectName), std::move(r.phone), std::move(r.price),
                        std::move(r.time), std::move(r.sms)});
    reply.records.clear();
    m_model->setRows(std::move(rows));
    m_loaded.end();
    return reply;
}

PagedRecords PagedRecordsPage::load(bool search, std::optional<std::int64_t> page) {
    beginLoad();
    return finishLoad(search, page);
}

void PagedRecordsPage::showTotals(const PagedRecords& reply, const QString& pageText) {
    if (reply.received) {
        m_ui->countLabel->setText(gui::fromGbk(reply.total));
        m_ui->amountLabel->setText(gui::fromGbk(reply.amount));
        m_ui->pageLabel->setText(pageText);
    } else {
        m_ui->countLabel->setText(QStringLiteral("0"));
        m_ui->amountLabel->setText(QStringLiteral("0"));
        m_ui->pageLabel->setText(QStringLiteral("0/0"));
    }
}

void PagedRecordsPage::showTotals(const PagedRecords& reply) {
    showTotals(reply, QStringLiteral("1/") + QString::number(recordPageCount(reply.totalCount)));
}

void PagedRecordsPage::refresh() {
    m_mode->active = false;
    m_ui->searchBox->clear();
    showTotals(load(false, std::nullopt));
}

void PagedRecordsPage::search() {
    const PagedRecords reply = load(true, std::nullopt);
    showTotals(reply);
    if (reply.received) m_mode->active = true;
}

void PagedRecordsPage::firstPage() {
    showTotals(load(m_mode->active, std::nullopt));
}

void PagedRecordsPage::previousPage() {
    stepPage(-1);
}

void PagedRecordsPage::nextPage() {
    stepPage(+1);
}

void PagedRecordsPage::stepPage(int direction) {
    const std::string indicator = gui::toGbk(m_ui->pageLabel->text());
    const std::int64_t current = text::toInt(text::before(indicator, "/"));
    const std::string pageCount = text::after(indicator, "/");
    if (direction < 0 && current <= 1) {
        gui::Messages::info(window(), QStringLiteral("当前已是最前一页"));
        return;
    }
    if (direction > 0 && current >= text::toInt(pageCount)) {
        gui::Messages::info(window(), QStringLiteral("当前已是最后一页"));
        return;
    }
    beginLoad();
    const std::int64_t page = current + direction;
    m_ui->pageLabel->setText(QString::number(page) + QLatin1Char('/') + gui::fromGbk(pageCount));
    // The totals stay as they are, and the indicator keeps the new page even without records.
    finishLoad(m_mode->active, page);
}

void PagedRecordsPage::lastPage() {
    beginLoad();
    const QString pageCount = gui::fromGbk(text::after(gui::toGbk(m_ui->pageLabel->text()), "/"));
    const PagedRecords reply = finishLoad(m_mode->active, text::toInt(gui::toGbk(pageCount)));
    // The page count is the indicator's, not one worked out from the reply.
    showTotals(reply, pageCount + QLatin1Char('/') + pageCount);
}

void PagedRecordsPage::popUpMenu(const QPoint& position) {
    if (!m_copyMenu) return;
    const QModelIndex at = m_ui->list->indexAt(position);
    if (!at.isValid() || m_model->cellText(at.row(), numberColumn).empty()) return;
    m_menuRow = QPersistentModelIndex(m_model->index(at.row(), numberColumn));
    m_copyMenu->popup(m_ui->list->viewport()->mapToGlobal(position));
}

void PagedRecordsPage::copyCell(int column) {
    if (!m_menuRow.isValid()) return;
    QGuiApplication::clipboard()->setText(gui::fromGbk(m_model->cellText(m_menuRow.row(), column)));
}

}  // namespace velquin::records
