#pragma once
// The receive tab's number list: a view of the number rows' eight columns, the last two hidden.
#include <QTreeView>

namespace velquin::reception {

class NumberTableModel;

class NumberList final : public QTreeView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NumberList)
public:
    explicit NumberList(QWidget* parent = nullptr);
    ~NumberList() override;

    // Shows rows, with the list's column widths; the list does not own them.
    void setRows(NumberTableModel* rows);
    // The selected row, -1 when none is.
    int selectedRow() const;
    void selectRow(int row);
};

}  // namespace velquin::reception
