#pragma once
// The rows of a record list: GBK cells as the reply gave them, turned into QString only for the cells
// that are painted. Column 0 is the running number of the row.
#include <QStringList>
#include <string>
#include <vector>

#include "gui/TextTableModel.h"

namespace velquin::records {

class RecordTableModel final : public gui::TextTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordTableModel)
public:
    using Row = std::vector<std::string>;  // one GBK text per column after the running number

    explicit RecordTableModel(QStringList titles, QObject* parent = nullptr);
    ~RecordTableModel() override;

    // Numbers the rows 1, 2, ... in the order given.
    void setRows(std::vector<Row> rows);
    void clear();

private:
    int listedRows() const override;
    std::string cell(int row, int column) const override;

    std::vector<Row> m_rows;
};

}  // namespace velquin::records
