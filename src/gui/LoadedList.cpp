#include "gui/LoadedList.h"

namespace velquin::gui {

void LoadedList::begin() const {
    hold->hold(window);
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
    hold->release();
}

}  // namespace velquin::gui
