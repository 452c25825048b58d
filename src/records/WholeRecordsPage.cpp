/*
 * Runs two record lists from one page class, with a constant entry holding what differs between
 * them. The constructor picks the entry by kind and builds names, columns and menu from it; reload
 * calls the entry's fetch function through loadRecordList and puts the rows into the model. The
 * page can keep a reference to its entry, since the entries have static lifetime.
 */
#include "records/WholeRecordsPage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QProgressBar>
#include <QTreeView>
#include <vector>

#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "gui/Gbk.h"
#include "records/RecordList.h"
#include "ui_WholeRecordsPage.h"

namespace velquin::records {

using Rows = std::vector<RecordTableModel::Row>;

// What tells the two instances apart: their names, columns, method and menu.
struct WholeRecordsInstance {
    // Names and texts are UTF-8, turned into QString where the constructor uses them.
    const char* page;
    const char* list;
    const char* bar;
    // One title and one width per column, the running number included; fetch gives one cell fewer
    // per row, as the model makes column 0.
    std::vector<const char*> titles;
    std::vector<int> widths;
    Rows (*fetch)(ApiClient&, const PlatformClient&);
    const char* menu;  // its title and object name
    // The first item copies this column of the selected row; none when null.
    const char* copyItem;
    // Counted with the running number: 1 is the first cell of a row.
    int copyColumn;
    const char* refreshItem;
    // The refresh is the shell's command that brings the page to the front with a load.
    bool refreshIsItsCommand;
};

namespace {

// The cell order must match the titles of kWithdrawals after 序号, here from 姓名 to 处理结果.
Rows withdrawalRows(ApiClient& client, const PlatformClient& platform) {
    Rows rows;
    for (WithdrawalRecord& r : platform.withdrawalRecords(client))
        rows.push_back({std::move(r.holderName), std::move(r.account), std::move(r.amount), std::move(r.time),
                        std::move(r.result)});
    return rows;
}

Rows rechargeRows(ApiClient& client, const PlatformClient& platform) {
    Rows rows;
    for (RechargeRecord& r : platform.rechargeRecords(client))
        rows.push_back({std::move(r.orderNumber), std::move(r.amount), std::move(r.time), std::move(r.result)});
    return rows;
}

// Filled by position, so a new field in WholeRecordsInstance must be placed here and in kRecharges
// in the same order.
const WholeRecordsInstance kWithdrawals{
    "WithdrawalsPage",
    "超级列表框_提现明细",
    "进度条5",
    {"序号", "姓名", "账户", "金额", "申请提现时间", "处理结果"},
    {50, 100, 150, 100, 230, 280},
    &withdrawalRows,
    "提现刷新",
    nullptr,
    0,
    "刷新(&S)",
    true,
};

const WholeRecordsInstance kRecharges{
    "RechargesPage",
    "超级列表框_充值记录",
    "进度条2",
    {"序号", "订单", "充值金额", "充值时间", "处理结果"},
    {50, 380, 120, 200, 170},
    &rechargeRows,
    "复制订单",
    "复制订单号(&F)",
    1,  // 订单
    "刷新(&Y)",
    false,
};

// A kind other than withdrawals gets the recharges, so a third kind needs a branch here.
const WholeRecordsInstance& instanceOf(WholeRecordsKind kind) {
    return kind == WholeRecordsKind::withdrawals ? kWithdrawals : kRecharges;
}

}  // namespace

WholeRecordsPage::WholeRecordsPage(WholeRecordsKind kind, const PlatformClient& platform, Clock& clock, QWidget* parent)
    : gui::Page(parent),
      m_instance(instanceOf(kind)),
      m_platform(platform),
      m_clock(clock),
      m_ui(std::make_unique<Ui::WholeRecordsPage>()) {
    const WholeRecordsInstance& in = m_instance;
    // Set before setupUi, because generated form code names its top widget only when that has no
    // name yet.
    setObjectName(QString::fromUtf8(in.page));
    m_ui->setupUi(this);
    // The form's own widgets exist only after setupUi, so their names are replaced here.
    m_ui->list->setObjectName(QString::fromUtf8(in.list));
    m_ui->progressBar->setObjectName(QString::fromUtf8(in.bar));

    QStringList titles;
    for (const char* title : in.titles) titles << QString::fromUtf8(title);
    m_model = new RecordTableModel(titles, this);
    gui::setUpList(m_ui->list, m_model, in.widths);

    const QString menuName = QString::fromUtf8(in.menu);
    m_menu = new QMenu(menuName, this);
    m_menu->setObjectName(menuName);
    // Withdrawals have a null copyItem, so their menu holds the refresh alone.
    if (in.copyItem)
        connect(m_menu->addAction(QString::fromUtf8(in.copyItem)), &QAction::triggered, this,
                &WholeRecordsPage::copySelectedCell);
    connect(m_menu->addAction(QString::fromUtf8(in.refreshItem)), &QAction::triggered, this, [this] {
        // Returns after the rows are in the model, so the signal follows a completed load.
        reload();
        // The load here, the focus by the shell.
        if (m_instance.refreshIsItsCommand) emit reloadedAsItsCommand();
    });
    // Offered whether or not a row is under the cursor.
    connect(m_ui->list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(m_ui->list->viewport()->mapToGlobal(at)); });
}

WholeRecordsPage::~WholeRecordsPage() = default;

void WholeRecordsPage::reload() {
    // The shell has already brought the page to the front.
    const gui::LoadedList list{window(), m_ui->progressBar, [this] { m_model->clear(); }};
    loadRecordList(
        list, m_clock,
        [this] {
            ApiClient client;
            return m_instance.fetch(client, m_platform);
        },
        [this](Rows& rows) { m_model->setRows(std::move(rows)); });
}

void WholeRecordsPage::copySelectedCell() {
    const QModelIndexList selected = m_ui->list->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    const std::string text = m_model->cellText(selected.constFirst().row(), m_instance.copyColumn);
    if (!text.empty()) QGuiApplication::clipboard()->setText(gui::fromGbk(text));
}

}  // namespace velquin::records
