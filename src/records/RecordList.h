#pragma once
// What the record lists of this subsystem share: the loaded-list pattern with its waits on the
// app's clock (tests move it on).
#include <utility>

#include "core/Clock.h"
#include "gui/LoadedList.h"
#include "gui/Responsive.h"

namespace velquin::records {

// Disables the window, clears the list, steps the progress bar with a wait after each step.
void beginRecordLoad(const gui::LoadedList& list, Clock& clock);

template <class Request, class Fill>
void loadRecordList(const gui::LoadedList& list, Clock& clock, Request&& request, Fill&& fill) {
    beginRecordLoad(list, clock);
    auto reply = gui::runResponsive(std::forward<Request>(request));
    fill(reply);
    list.end();
}

}  // namespace velquin::records
