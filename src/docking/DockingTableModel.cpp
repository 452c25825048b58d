#include "docking/DockingTableModel.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace velquin::docking {

int selectedRow(const QAbstractItemView& list) {
    const QItemSelectionModel* selection = list.selectionModel();
    if (!selection) return -1;
    const QModelIndexList selected = selection->selection().indexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

int selectedRowForMenu(QAbstractItemView& list, const QPoint& position) {
    if (!list.indexAt(position).isValid() && list.selectionModel()) list.selectionModel()->clearSelection();
    return selectedRow(list);
}

DockingTableModel::DockingTableModel(QString statusTitle, bool showStatus, QObject* parent)
    : gui::TextTableModel({QStringLiteral("对接码"), QStringLiteral("项目名称"), QStringLiteral("价格"),
                           QStringLiteral("类型"), std::move(statusTitle), QStringLiteral("供卡数量")},
                          parent),
      m_showStatus(showStatus),
      m_entries(std::make_shared<std::vector<DockingEntry>>()) {}

DockingTableModel::~DockingTableModel() = default;

void DockingTableModel::setEntries(std::vector<DockingEntry> entries) {
    beginResetModel();
    m_entries = std::make_shared<std::vector<DockingEntry>>(std::move(entries));
    m_selected = false;
    m_rows.clear();
    endResetModel();
}

void DockingTableModel::setSelection(Entries entries, std::vector<int> rows) {
    beginResetModel();
    m_entries = entries ? std::move(entries) : std::make_shared<std::vector<DockingEntry>>();
    m_selected = true;
    m_rows = std::move(rows);
    endResetModel();
}

void DockingTableModel::clear() {
    setEntries({});
}

std::vector<DockingEntry>& DockingTableModel::ownEntries() {
    if (m_entries.use_count() > 1) m_entries = std::make_shared<std::vector<DockingEntry>>(*m_entries);
    return *m_entries;
}

std::size_t DockingTableModel::entryIndex(int row) const {
    return m_selected ? static_cast<std::size_t>(m_rows[static_cast<std::size_t>(row)]) : static_cast<std::size_t>(row);
}

void DockingTableModel::setStatus(int row, std::string status) {
    if (row < 0 || row >= rowCount()) return;
    const std::size_t at = entryIndex(row);
    ownEntries()[at].status = std::move(status);
    const QModelIndex cell = index(row, statusColumn);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void DockingTableModel::removeEntry(int row) {
    if (row < 0 || row >= rowCount()) return;
    beginRemoveRows({}, row, row);
    if (m_selected) {
        m_rows.erase(m_rows.begin() + row);
    } else {
        auto& entries = ownEntries();
        entries.erase(entries.begin() + row);
    }
    endRemoveRows();
}

std::vector<int> DockingTableModel::matchingRows(std::string_view needle) const {
    std::vector<int> rows;
    const int count = rowCount();
    for (int row = 0; row < count; ++row)
        if ((*m_entries)[entryIndex(row)].matchesSearch(needle)) rows.push_back(static_cast<int>(entryIndex(row)));
    return rows;
}

const DockingEntry* DockingTableModel::entryAt(int row) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    return &(*m_entries)[entryIndex(row)];
}

int DockingTableModel::listedRows() const {
    return static_cast<int>(m_selected ? m_rows.size() : m_entries->size());
}

std::string DockingTableModel::cell(int row, int column) const {
    const DockingEntry& entry = (*m_entries)[entryIndex(row)];
    switch (column) {
        case codeColumn:
            return entry.code;
        case nameColumn:
            return entry.name;
        case priceColumn:
            return entry.price;
        case kindColumn:
            return entry.kindText();
        case statusColumn:
            return m_showStatus ? entry.status : std::string();
        case supplyColumn:
            return entry.supply;
        default:
            return {};
    }
}

}  // namespace velquin::docking
