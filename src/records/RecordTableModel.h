#pragma once
// The rows of a record list: GBK cells as the reply gave them, turned into QString only for the cells
// that are painted. Column 0 is the running number of the row.
#include <QAbstractTableModel>
#include <QStringList>
#include <string>
#include <vector>

namespace velquin::records {

class RecordTableModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordTableModel)
public:
    using Row = std::vector<std::string>;  // one GBK text per column after the running number

    RecordTableModel(QStringList titles, QObject* parent = nullptr);
    ~RecordTableModel() override;

    // Numbers the rows 1, 2, ... in the order given.
    void setRows(std::vector<Row> rows);
    void clear();

    // GBK; empty outside the list. Column 0 is the running number.
    std::string cellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_titles;
    std::vector<Row> m_rows;
};

}  // namespace velquin::records
