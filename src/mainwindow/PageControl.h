#pragma once
#include <QTabWidget>

#include "mainwindow/Pages.h"

namespace velquin {

// The ten pages, one empty frame each until its subsystem fills it. Only the toolbar and the menus
// turn the pages, so the tab row stays hidden and every page has the control's whole area.
class PageControl final : public QTabWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageControl)
public:
    explicit PageControl(QWidget* parent = nullptr);
    ~PageControl() override;

    QWidget* page(Page page) const { return widget(static_cast<int>(page)); }
    void show(Page page) { setCurrentIndex(static_cast<int>(page)); }
    Page current() const { return static_cast<Page>(currentIndex()); }
};

}  // namespace velquin
