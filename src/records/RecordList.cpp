#include "records/RecordList.h"

#include <QHeaderView>
#include <QTreeView>

#include "records/RecordTableModel.h"

namespace velquin::records {

void setUpRecordList(QTreeView* list, RecordTableModel* model, std::span<const int> widths) {
    list->setModel(model);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    int column = 0;
    for (const int width : widths) list->setColumnWidth(column++, width);
}

void beginRecordLoad(const gui::LoadedList& list, Clock& clock) {
    list.begin();
    for (const int value : gui::kLoadSteps) {
        list.step(value);
        gui::waitResponsive(clock, gui::kLoadStepWait);
    }
}

}  // namespace velquin::records
