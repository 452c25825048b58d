/*
 * Opens a record load: begin comes first, then each progress value with its own wait.
 */
#include "records/RecordList.h"

namespace velquin::records {

void beginRecordLoad(const gui::LoadedList& list, Clock& clock) {
    list.begin();
    for (const int value : gui::kLoadSteps) {
        list.step(value);
        gui::waitResponsive(clock, gui::kLoadStepWait);
    }
}

}  // namespace velquin::records
