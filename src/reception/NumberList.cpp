#include "reception/NumberList.h"

#include <QHeaderView>
#include <memory>

#include "gui/Gbk.h"

namespace velquin::reception {

namespace {
constexpr int kIdRole = Qt::UserRole;
}

NumberList::NumberList(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(kNumberColumns);
    setHeaderLabels({QStringLiteral("序号"), QStringLiteral("手机号码"), QStringLiteral("归属地"),
                     QStringLiteral("验证码"), QStringLiteral("状态"), QStringLiteral("短信内容"), QString(),
                     QString()});
    const int widths[kNumberColumns] = {50, 120, 80, 100, 260, 280, 0, 0};
    for (int c = 0; c < kNumberColumns; ++c) setColumnWidth(c, widths[c]);
    // Take time and project ID stay out of sight; a hidden section has width 0.
    setColumnHidden(colTakeTime, true);
    setColumnHidden(colProjectId, true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

NumberList::~NumberList() = default;

std::string NumberList::cell(int row, int column) const {
    if (column < 0 || column >= kNumberColumns) return {};
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? gui::toGbk(item->text(column)) : std::string();
}

RowId NumberList::idAt(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(colSerial, kIdRole).toULongLong() : 0;
}

int NumberList::indexOf(RowId id) const {
    if (id == 0) return -1;
    for (int row = 0; row < count(); ++row)
        if (idAt(row) == id) return row;
    return -1;
}

int NumberList::indexOf(const RowKey& key) const {
    const int row = indexOf(key.id);
    return row >= 0 && cell(row, colNumber) == key.number ? row : -1;
}

int NumberList::selectedRow() const {
    const auto selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.front());
}

RowId NumberList::append(const std::string& number, const std::string& takeTime, const std::string& projectId) {
    auto* item = new QTreeWidgetItem;
    const RowId id = m_nextId++;
    item->setData(colSerial, kIdRole, QVariant::fromValue<qulonglong>(id));
    item->setText(colSerial, QString::number(count() + 1));
    item->setText(colNumber, gui::fromGbk(number));
    item->setText(colTakeTime, gui::fromGbk(takeTime));
    item->setText(colProjectId, gui::fromGbk(projectId));
    addTopLevelItem(item);
    return id;
}

void NumberList::setCell(int row, int column, const std::string& gbkText) {
    if (column < 0 || column >= kNumberColumns) return;
    if (QTreeWidgetItem* item = topLevelItem(row)) item->setText(column, gui::fromGbk(gbkText));
}

bool NumberList::setCell(const RowKey& key, int column, const std::string& gbkText) {
    const int row = indexOf(key);
    if (row < 0) return false;
    setCell(row, column, gbkText);
    return true;
}

void NumberList::removeAt(int row) {
    if (row < 0 || row >= count()) return;
    std::unique_ptr<QTreeWidgetItem> gone(takeTopLevelItem(row));
}

void NumberList::removeAll() {
    clear();
}

}  // namespace velquin::reception
