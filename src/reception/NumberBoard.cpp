#include "reception/NumberBoard.h"

#include "core/ReceiveRules.h"
#include "gui/Gbk.h"

namespace velquin::reception {

NumberBoard::NumberBoard(QObject* parent) : QAbstractTableModel(parent) {}

NumberBoard::~NumberBoard() = default;

int NumberBoard::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

int NumberBoard::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kNumberColumns;
}

QVariant NumberBoard::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    if (role == Qt::DisplayRole) return gui::fromGbk(cell(index.row(), index.column()));
    if (role == Qt::ToolTipRole && index.column() == colStatus) {
        if (const auto left = secondsLeft(index.row())) return QStringLiteral("剩余 %1 秒").arg(*left);
    }
    return {};
}

QVariant NumberBoard::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const QString titles[kNumberColumns] = {QStringLiteral("序号"),
                                                   QStringLiteral("手机号码"),
                                                   QStringLiteral("归属地"),
                                                   QStringLiteral("验证码"),
                                                   QStringLiteral("状态"),
                                                   QStringLiteral("短信内容"),
                                                   QString(),
                                                   QString()};
    return section >= 0 && section < kNumberColumns ? titles[section] : QVariant();
}

std::string NumberBoard::cell(int row, int column) const {
    if (row < 0 || row >= count() || column < 0 || column >= kNumberColumns) return {};
    return m_rows[static_cast<std::size_t>(row)].cells[column];
}

RowKey NumberBoard::keyAt(int row) const {
    if (row < 0 || row >= count()) return {};
    return {m_rows[static_cast<std::size_t>(row)].id, cell(row, colNumber)};
}

int NumberBoard::indexOfId(RowId id) const {
    if (id == 0) return -1;
    for (int row = 0; row < count(); ++row)
        if (m_rows[static_cast<std::size_t>(row)].id == id) return row;
    return -1;
}

int NumberBoard::indexOf(const RowKey& key) const {
    const int row = indexOfId(key.id);
    return row >= 0 && cell(row, colNumber) == key.number ? row : -1;
}

RowId NumberBoard::append(const std::string& number, const std::string& takeTime, const std::string& projectId) {
    Row row;
    row.id = m_nextId++;
    row.cells[colSerial] = std::to_string(count() + 1);
    row.cells[colNumber] = number;
    row.cells[colTakeTime] = takeTime;
    row.cells[colProjectId] = projectId;
    beginInsertRows({}, count(), count());
    m_rows.push_back(std::move(row));
    endInsertRows();
    return m_rows.back().id;
}

void NumberBoard::setCell(int row, int column, const std::string& gbkText) {
    if (row < 0 || row >= count() || column < 0 || column >= kNumberColumns) return;
    // A cell keeps no more than its view can show, however long the server's text.
    const std::string_view kept = text::head(gbkText, gui::kMostWidgetTextBytes);
    std::string& cell = m_rows[static_cast<std::size_t>(row)].cells[column];
    if (cell == kept) return;
    cell = kept;
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at, {Qt::DisplayRole});
}

bool NumberBoard::setCell(const RowKey& key, int column, const std::string& gbkText) {
    const int row = indexOf(key);
    if (row < 0) return false;
    setCell(row, column, gbkText);
    return true;
}

void NumberBoard::removeAt(int row) {
    if (row < 0 || row >= count()) return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void NumberBoard::removeAll() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

std::string NumberBoard::allNumbers() const {
    std::string all;
    for (const Row& row : m_rows)
        if (!row.cells[colNumber].empty()) all += row.cells[colNumber] + "\r\n";
    return all;
}

std::vector<ListedNumber> NumberBoard::listedNumbers() const {
    std::vector<ListedNumber> rows;
    rows.reserve(m_rows.size());
    for (int row = 0; row < count(); ++row) rows.push_back({keyAt(row), cell(row, colProjectId)});
    return rows;
}

std::optional<PolledRow> NumberBoard::polledRow(int row) const {
    if (row < 0 || row >= count()) return std::nullopt;
    return PolledRow{m_projectItem, keyAt(row), cell(row, colStatus), cell(row, colTakeTime)};
}

std::vector<RowKey> NumberBoard::rowsWithoutProvince() const {
    std::vector<RowKey> keys;
    for (int row = 0; row < count(); ++row) {
        RowKey key = keyAt(row);
        if (!key.number.empty() && cell(row, colLocation).empty()) keys.push_back(std::move(key));
    }
    return keys;
}

void NumberBoard::writeProvince(const RowKey& key, const std::string& province) {
    const int row = indexOf(key);
    if (row >= 0 && cell(row, colLocation).empty()) setCell(row, colLocation, province);
}

void NumberBoard::setSecondsLeft(const RowKey& key, std::optional<std::int64_t> seconds) {
    const int row = indexOf(key);
    if (row < 0) return;
    std::optional<std::int64_t>& left = m_rows[static_cast<std::size_t>(row)].secondsLeft;
    if (left == seconds) return;
    left = seconds;
    const QModelIndex at = index(row, colStatus);
    emit dataChanged(at, at, {Qt::ToolTipRole});
}

std::optional<std::int64_t> NumberBoard::secondsLeft(int row) const {
    if (row < 0 || row >= count()) return std::nullopt;
    return m_rows[static_cast<std::size_t>(row)].secondsLeft;
}

void NumberBoard::giveUpRow(const RowKey& key, const std::string& takeTimeRead) {
    const int row = indexOf(key);
    if (row < 0 || cell(row, colTakeTime) != takeTimeRead) return;
    setCell(row, colStatus, givenUpStatus());
    setSecondsLeft(key, std::nullopt);
}

std::optional<ArrivedSms> NumberBoard::recordPoll(const RowKey& key, const PollReply& poll) {
    const int row = indexOf(key);
    if (row < 0) return std::nullopt;  // removed or reused for another number meanwhile: dropped
    setCell(row, colStatus, poll.status);
    if (poll.kind != PollReply::Kind::arrived) return std::nullopt;
    setCell(row, colSms, poll.sms);
    setCell(row, colCode, poll.code);
    setSecondsLeft(key, std::nullopt);
    Row& arrived = m_rows[static_cast<std::size_t>(row)];
    const bool copy = m_copyCodes && !arrived.codeCopied && !poll.code.empty();
    if (copy) {
        arrived.codeCopied = true;
        emit copyCode(gui::fromGbk(poll.code));
    }
    const std::string projectId = cell(row, colProjectId);
    const bool chosen = std::to_string(projectIdOfItem(m_projectItem)) == projectId;
    emit codeArrived(gui::fromGbk(chosen ? m_projectItem : projectId), gui::fromGbk(key.number),
                     gui::fromGbk(poll.code), copy);
    return ArrivedSms{row + 1, cell(row, colSerial), poll.extra, poll.sms, poll.code};
}

void NumberBoard::setReleasing(bool releasing) {
    m_releasing = releasing;
    emit releasingChanged(releasing);
}

void NumberBoard::setTakeEnabled(bool enabled) {
    m_takeEnabled = enabled;
    emit takeEnabledChanged(enabled);
}

BatchSettings NumberBoard::finishRelease() {
    removeAll();
    setReleasing(false);
    emit batchReleased();
    return m_readSettings ? m_readSettings() : BatchSettings{};
}

void NumberBoard::appendTaken(const std::string& line, const std::string& number, const std::string& takeTime,
                              const std::string& projectId) {
    emit takenLine(gui::fromGbk(line));
    append(number, takeTime, projectId);
}

bool NumberBoard::refuseIfNothingTaken(const std::string& message) {
    if (count() > 0) return false;
    emit refused(gui::fromGbk(message));
    return true;
}

void NumberBoard::revive(const RowKey& key, const std::string& number, const std::string& takeTime) {
    const int row = indexOf(key);
    if (row < 0) return;
    m_rows[static_cast<std::size_t>(row)].codeCopied = false;
    setSecondsLeft(key, std::nullopt);
    setCell(row, colNumber, number);
    setCell(row, colStatus, waitingStatus());
    setCell(row, colTakeTime, takeTime);
}

}  // namespace velquin::reception
