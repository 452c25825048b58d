/*
 * Lists the recharge records in a table and copies an order number from its context menu. A reload
 * goes through loadRecordList, which empties the model, steps the progress bar, runs the request
 * and hands the reply to a lambda that moves it into rows. The list and bar pointers lead into the
 * generated form, so they are valid only once the constructor has run setupUi.
 */
#include "records/RechargesPage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QProgressBar>
#include <QTreeView>

#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "gui/Gbk.h"
#include "records/RecordList.h"
#include "ui_RechargesPage.h"

namespace velquin::records {

RechargesPage::RechargesPage(const PlatformClient& platform, Clock& clock, QWidget* parent)
    : gui::Page(parent), m_platform(platform), m_clock(clock), m_ui(std::make_unique<Ui::RechargesPage>()) {
    m_ui->setupUi(this);
    m_list = m_ui->超级列表框_充值记录;
    m_bar = m_ui->进度条2;
    // Five titles for rows of four cells, as the model makes column 0 itself.
    m_model = new RecordTableModel({QStringLiteral("序号"), QStringLiteral("订单"), QStringLiteral("充值金额"),
                                    QStringLiteral("充值时间"), QStringLiteral("处理结果")},
                                   this);
    setUpRecordList(m_list, m_model, {50, 380, 120, 200, 170});

    m_menu = new QMenu(QStringLiteral("复制订单"), this);
    m_menu->setObjectName(QStringLiteral("复制订单"));
    connect(m_menu->addAction(QStringLiteral("复制订单号(&F)")), &QAction::triggered, this,
            &RechargesPage::copyOrderNumber);
    connect(m_menu->addAction(QStringLiteral("刷新(&Y)")), &QAction::triggered, this, &RechargesPage::reload);
    // The position comes in viewport coordinates, so it is the viewport that maps it to the
    // screen.
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(m_list->viewport()->mapToGlobal(at)); });
}

RechargesPage::~RechargesPage() = default;

void RechargesPage::reload() {
    // The shell has already brought the page to the front.
    const gui::LoadedList list{window(), m_bar, [this] { m_model->clear(); }};
    loadRecordList(
        list, m_clock,
        [this] {
            ApiClient client;
            return m_platform.rechargeRecords(client);
        },
        [this](std::vector<RechargeRecord>& records) {
            std::vector<RecordTableModel::Row> rows;
            rows.reserve(records.size());
            // Cells follow the titles after 序号, so the order number, first here, is shown in
            // column 1. The strings can be moved out, since loadRecordList doesn't read the reply
            // after the fill.
            for (RechargeRecord& r : records)
                rows.push_back({std::move(r.orderNumber), std::move(r.amount), std::move(r.time), std::move(r.result)});
            m_model->setRows(std::move(rows));
        });
}

void RechargesPage::copyOrderNumber() {
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    const std::string order = m_model->cellText(selected.constFirst().row(), orderColumn);
    if (!order.empty()) QGuiApplication::clipboard()->setText(gui::fromGbk(order));
}

}  // namespace velquin::records
