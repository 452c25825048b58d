#include "gui/LoadedList.h"

namespace velquin::gui {

void LoadedList::begin() const {
    // A second begin before the end counts once.
    if (!*hold) hold->emplace(window);
    if (clear) clear();
    if (bar) {
        bar->setValue(bar->minimum());
        bar->show();
    }
}

void LoadedList::step(int value) const {
    if (bar) bar->setValue(value);
}

void LoadedList::end() const {
    if (bar) bar->hide();
    hold->reset();
}

}  // namespace velquin::gui
