/*
 * Holds a list's rows and answers for each cell, replacing all rows at once inside a model reset.
 */
#include "records/RecordTableModel.h"

namespace velquin::records {

RecordTableModel::RecordTableModel(QStringList titles, QObject* parent)
    : gui::TextTableModel(std::move(titles), parent) {}
RecordTableModel::~RecordTableModel() = default;

void RecordTableModel::setRows(std::vector<Row> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void RecordTableModel::clear() {
    setRows({});
}

int RecordTableModel::listedRows() const {
    return static_cast<int>(m_rows.size());
}

std::string RecordTableModel::cell(int row, int column) const {
    // Row 0 reads "1"; no number is stored.
    if (column == 0) return std::to_string(row + 1);
    const Row& cells = m_rows[static_cast<std::size_t>(row)];
    // Column 3 reads cells[2]; a column past a short row's end gives an empty text.
    const auto at = static_cast<std::size_t>(column - 1);
    return at < cells.size() ? cells[at] : std::string();
}

}  // namespace velquin::records
