#include "reception/NumberList.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include "reception/NumberTableModel.h"

namespace velquin::reception {

NumberList::NumberList(QWidget* parent) : QTreeView(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

NumberList::~NumberList() = default;

void NumberList::setRows(NumberTableModel* rows) {
    setModel(rows);
    const int widths[kNumberColumns] = {50, 120, 80, 100, 260, 280, 0, 0};
    for (int c = 0; c < kNumberColumns; ++c) setColumnWidth(c, widths[c]);
    // Take time and project ID stay out of sight; a hidden section has width 0.
    setColumnHidden(colTakeTime, true);
    setColumnHidden(colProjectId, true);
}

int NumberList::selectedRow() const {
    if (!selectionModel()) return -1;
    const QItemSelection selection = selectionModel()->selection();
    return selection.isEmpty() ? -1 : selection.first().top();
}

void NumberList::selectRow(int row) {
    if (!model() || row < 0 || row >= model()->rowCount()) return;
    setCurrentIndex(model()->index(row, 0));
}

}  // namespace velquin::reception
