#pragma once
// The receive tab's numbers as typed rows with a hidden identity, and nothing else: the list view shows
// them as an eight-column table, the desk reads and writes them. Window thread only.
#include <QAbstractTableModel>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velquin::reception {

enum NumberColumn : int {
    colSerial = 0,
    colNumber = 1,
    colLocation = 2,
    colCode = 3,
    colStatus = 4,
    colSms = 5,
    colTakeTime = 6,
    colProjectId = 7,
};
inline constexpr int kNumberColumns = 8;

using RowId = std::uint64_t;  // 0: no row

// Which row a result is meant for: the row's identity and the number it held when it was read.
struct RowKey {
    RowId id = 0;
    std::string number;
};

// One listed number; every text GBK.
struct NumberRow {
    RowId id = 0;
    std::string serial;
    std::string number;
    std::string location;
    std::string code;
    std::string status;
    std::string sms;
    std::string takeTime;
    std::string projectId;
    bool codeCopied = false;                  // its code went onto the clipboard
    std::optional<std::int64_t> secondsLeft;  // of its 300, the status cell's tooltip; nullopt: none shown
};

class NumberTableModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NumberTableModel)
public:
    explicit NumberTableModel(QObject* parent = nullptr);
    ~NumberTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int count() const { return static_cast<int>(m_rows.size()); }
    // GBK text of a cell; empty for a row or column that does not exist.
    std::string cell(int row, int column) const;
    RowKey keyAt(int row) const;
    // The position of the row when it still holds key.number, else -1.
    int indexOf(const RowKey& key) const;
    // A new row at the end: serial = rows before it + 1, the rest as given, the other columns empty.
    RowId append(const std::string& number, const std::string& takeTime, const std::string& projectId);
    // A cell keeps no more than its view can show, however long the text.
    void setCell(int row, int column, const std::string& gbkText);
    // Writes only into the row of key; false when it is gone or holds another number.
    bool setCell(const RowKey& key, int column, const std::string& gbkText);
    void setSecondsLeft(int row, std::optional<std::int64_t> seconds);
    std::optional<std::int64_t> secondsLeft(int row) const;
    void setCodeCopied(int row, bool copied);
    bool codeCopied(int row) const;
    void removeAt(int row);
    void removeAll();
    // Every number, each followed by "\r\n", rows without one left out.
    std::string allNumbers() const;

private:
    bool holds(int row) const { return row >= 0 && row < count(); }

    std::vector<NumberRow> m_rows;
    RowId m_nextId = 1;
};

}  // namespace velquin::reception
