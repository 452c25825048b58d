/*
 * Lists the withdrawal records and reloads them on request. The constructor ties the model to the
 * form's list and builds a menu with one refresh item; reload then runs loadRecordList, whose
 * request fetches the records with a client of its own and whose fill moves them into the model. A
 * refresh from the menu also emits reloadedAsItsCommand, which a direct call of reload does not.
 */
#include "records/WithdrawalsPage.h"

#include <QMenu>
#include <QProgressBar>
#include <QTreeView>

#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "records/RecordList.h"
#include "ui_WithdrawalsPage.h"

namespace velquin::records {

WithdrawalsPage::WithdrawalsPage(const PlatformClient& platform, Clock& clock, QWidget* parent)
    : gui::Page(parent), m_platform(platform), m_clock(clock), m_ui(std::make_unique<Ui::WithdrawalsPage>()) {
    // Creates the list and bar that the two pointers below are taken from.
    m_ui->setupUi(this);
    m_list = m_ui->超级列表框_提现明细;
    m_bar = m_ui->进度条5;
    // Six titles for rows of five cells; column 0 is numbered by the model.
    m_model = new RecordTableModel({QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("账户"),
                                    QStringLiteral("金额"), QStringLiteral("申请提现时间"), QStringLiteral("处理结果")},
                                   this);
    setUpRecordList(m_list, m_model, {50, 100, 150, 100, 230, 280});

    m_menu = new QMenu(QStringLiteral("提现刷新"), this);
    m_menu->setObjectName(QStringLiteral("提现刷新"));
    // The same as the shell's "提现记录": the load here, the focus by the shell.
    connect(m_menu->addAction(QStringLiteral("刷新(&S)")), &QAction::triggered, this, [this] {
        // Returns once the load has ended, so the signal comes after the rows are in.
        reload();
        emit reloadedAsItsCommand();
    });
    // Offered whether or not a row is under the cursor.
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(m_list->viewport()->mapToGlobal(at)); });
}

WithdrawalsPage::~WithdrawalsPage() = default;

void WithdrawalsPage::reload() {
    const gui::LoadedList list{window(), m_bar, [this] { m_model->clear(); }};
    loadRecordList(
        list, m_clock,
        [this] {
            ApiClient client;
            return m_platform.withdrawalRecords(client);
        },
        [this](std::vector<WithdrawalRecord>& records) {
            std::vector<RecordTableModel::Row> rows;
            rows.reserve(records.size());
            for (WithdrawalRecord& r : records)
                rows.push_back({std::move(r.holderName), std::move(r.account), std::move(r.amount), std::move(r.time),
                                std::move(r.result)});
            m_model->setRows(std::move(rows));
        });
}

}  // namespace velquin::records
