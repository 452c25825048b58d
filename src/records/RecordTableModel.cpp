#include "records/RecordTableModel.h"

#include "gui/Gbk.h"

namespace velquin::records {

RecordTableModel::RecordTableModel(QStringList titles, QObject* parent)
    : QAbstractTableModel(parent), m_titles(std::move(titles)) {}
RecordTableModel::~RecordTableModel() = default;

void RecordTableModel::setRows(std::vector<Row> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void RecordTableModel::clear() {
    setRows({});
}

std::string RecordTableModel::cellText(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
    if (column == 0) return std::to_string(row + 1);
    const Row& cells = m_rows[static_cast<std::size_t>(row)];
    const auto at = static_cast<std::size_t>(column - 1);
    return at < cells.size() ? cells[at] : std::string();
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return gui::fromGbk(cellText(index.row(), index.column()));
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_titles.size())
        return {};
    return m_titles.at(section);
}

}  // namespace velquin::records
