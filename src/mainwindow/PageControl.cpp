#include "mainwindow/PageControl.h"

#include <QTabBar>

#include "gui/Page.h"

namespace velquin::mainwindow {

PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("高级选择夹1"));
    setDocumentMode(true);
    for (int i = 0; i < kPageCount; ++i) {
        auto* frame = new gui::Page(this);
        frame->setObjectName(QStringLiteral("page%1").arg(i));
        addTab(frame, pageTitle(static_cast<PageSlot>(i)));
    }
    tabBar()->hide();
    // With its tab row hidden the control would take Tab into nothing: let Tab pass on to the page.
    setFocusPolicy(Qt::NoFocus);
}

PageControl::~PageControl() = default;

gui::Page* PageControl::page(PageSlot page) const {
    return static_cast<gui::Page*>(widget(static_cast<int>(page)));
}

void PageControl::install(PageSlot slot, gui::Page* page) {
    const int at = static_cast<int>(slot);
    const int current = currentIndex();
    QWidget* empty = widget(at);
    removeTab(at);
    empty->deleteLater();
    insertTab(at, page, pageTitle(slot));
    setCurrentIndex(current);
}

}  // namespace velquin::mainwindow
