#include "reception/NumberTableModel.h"

#include "base/Text.h"
#include "desks/NumberCommands.h"
#include "gui/Gbk.h"

namespace velquin::reception {

namespace {

// The row's text of each column, in column order.
constexpr std::string NumberRow::*kColumnFields[kNumberColumns] = {
    &NumberRow::serial, &NumberRow::number, &NumberRow::location, &NumberRow::code,
    &NumberRow::status, &NumberRow::sms,    &NumberRow::takeTime, &NumberRow::projectId,
};

bool isColumn(int column) {
    return column >= 0 && column < kNumberColumns;
}

}  // namespace

NumberTableModel::NumberTableModel(QObject* parent) : QAbstractTableModel(parent) {}

NumberTableModel::~NumberTableModel() = default;

int NumberTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

int NumberTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kNumberColumns;
}

QVariant NumberTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !holds(index.row())) return {};
    if (role == Qt::DisplayRole) return gui::fromGbk(cell(index.row(), index.column()));
    if (role == Qt::ToolTipRole && index.column() == colStatus) {
        if (const auto left = secondsLeft(index.row())) return desks::secondsLeftTip(left);
    }
    return {};
}

QVariant NumberTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const QString titles[kNumberColumns] = {QStringLiteral("序号"),
                                                   QStringLiteral("手机号码"),
                                                   QStringLiteral("归属地"),
                                                   QStringLiteral("验证码"),
                                                   QStringLiteral("状态"),
                                                   QStringLiteral("短信内容"),
                                                   QString(),
                                                   QString()};
    return isColumn(section) ? titles[section] : QVariant();
}

std::string NumberTableModel::cell(int row, int column) const {
    if (!holds(row) || !isColumn(column)) return {};
    return m_rows[static_cast<std::size_t>(row)].*kColumnFields[column];
}

RowKey NumberTableModel::keyAt(int row) const {
    if (!holds(row)) return {};
    const NumberRow& at = m_rows[static_cast<std::size_t>(row)];
    return {at.id, at.number};
}

int NumberTableModel::indexOf(const RowKey& key) const {
    if (key.id == 0) return -1;
    for (int row = 0; row < count(); ++row) {
        const NumberRow& at = m_rows[static_cast<std::size_t>(row)];
        if (at.id == key.id) return at.number == key.number ? row : -1;
    }
    return -1;
}

RowId NumberTableModel::append(const std::string& number, const std::string& takeTime, const std::string& projectId) {
    NumberRow row;
    row.id = m_nextId++;
    row.serial = std::to_string(count() + 1);
    row.number = number;
    row.takeTime = takeTime;
    row.projectId = projectId;
    beginInsertRows({}, count(), count());
    m_rows.push_back(std::move(row));
    endInsertRows();
    return m_rows.back().id;
}

void NumberTableModel::setCell(int row, int column, const std::string& gbkText) {
    if (!holds(row) || !isColumn(column)) return;
    const std::string_view kept = text::head(gbkText, gui::kMostWidgetTextBytes);
    std::string& cell = m_rows[static_cast<std::size_t>(row)].*kColumnFields[column];
    if (cell == kept) return;
    cell = kept;
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at, {Qt::DisplayRole});
}

bool NumberTableModel::setCell(const RowKey& key, int column, const std::string& gbkText) {
    const int row = indexOf(key);
    if (row < 0) return false;
    setCell(row, column, gbkText);
    return true;
}

void NumberTableModel::setSecondsLeft(int row, std::optional<std::int64_t> seconds) {
    if (!holds(row)) return;
    std::optional<std::int64_t>& left = m_rows[static_cast<std::size_t>(row)].secondsLeft;
    if (left == seconds) return;
    left = seconds;
    const QModelIndex at = index(row, colStatus);
    emit dataChanged(at, at, {Qt::ToolTipRole});
}

std::optional<std::int64_t> NumberTableModel::secondsLeft(int row) const {
    return holds(row) ? m_rows[static_cast<std::size_t>(row)].secondsLeft : std::nullopt;
}

void NumberTableModel::setCodeCopied(int row, bool copied) {
    if (holds(row)) m_rows[static_cast<std::size_t>(row)].codeCopied = copied;
}

bool NumberTableModel::codeCopied(int row) const {
    return holds(row) && m_rows[static_cast<std::size_t>(row)].codeCopied;
}

void NumberTableModel::removeAt(int row) {
    if (!holds(row)) return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void NumberTableModel::removeAll() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

std::string NumberTableModel::allNumbers() const {
    std::string all;
    for (const NumberRow& row : m_rows)
        if (!row.number.empty()) all += row.number + "\r\n";
    return all;
}

}  // namespace velquin::reception
