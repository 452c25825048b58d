#pragma once
#include <QTabWidget>

#include "mainwindow/PageSlots.h"

namespace velquin::gui {
class Page;
}

namespace velquin::mainwindow {

// The ten pages, an empty page in each slot until the page list puts its own there. Only the toolbar
// and the menus turn the pages, so the tab row stays hidden and every page has the control's whole area.
class PageControl final : public QTabWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageControl)
public:
    explicit PageControl(QWidget* parent = nullptr);
    ~PageControl() override;

    gui::Page* page(PageSlot page) const;
    // Puts page in the slot in place of the empty one; the control owns it from then on.
    void install(PageSlot slot, gui::Page* page);
    void show(PageSlot page) { setCurrentIndex(static_cast<int>(page)); }
    PageSlot current() const { return static_cast<PageSlot>(currentIndex()); }
};

}  // namespace velquin::mainwindow
