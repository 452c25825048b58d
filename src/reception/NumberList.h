#pragma once
// The receive tab's number list: eight text columns, the last two hidden. Every row carries a stable
// identity, so that a result computed off the window thread reaches the row of the number it was
// asked for, or nothing when that row is gone or holds another number by then. Window thread only.
#include <QTreeWidget>
#include <cstdint>
#include <string>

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

class NumberList final : public QTreeWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NumberList)
public:
    explicit NumberList(QWidget* parent = nullptr);
    ~NumberList() override;

    int count() const { return topLevelItemCount(); }
    // GBK text of a cell; empty for a row or column that does not exist.
    std::string cell(int row, int column) const;
    RowId idAt(int row) const;
    // Position of the row, -1 when it is gone.
    int indexOf(RowId id) const;
    // The position of the row when it still holds key.number, else -1.
    int indexOf(const RowKey& key) const;
    RowKey keyAt(int row) const { return {idAt(row), cell(row, colNumber)}; }
    int selectedRow() const;

    // A new row at the end: serial = rows before it + 1, the rest as given, the other columns empty.
    RowId append(const std::string& number, const std::string& takeTime, const std::string& projectId);
    void setCell(int row, int column, const std::string& gbkText);
    // Writes only into the row of key; false when it is gone or holds another number.
    bool setCell(const RowKey& key, int column, const std::string& gbkText);
    void removeAt(int row);
    void removeAll();

private:
    RowId m_nextId = 1;
};

}  // namespace velquin::reception
