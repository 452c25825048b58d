#include "mainwindow/PageControl.h"

#include <QTabBar>

namespace velquin {

PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("高级选择夹1"));
    setDocumentMode(true);
    for (int i = 0; i < kPageCount; ++i) {
        auto* frame = new QWidget(this);
        frame->setObjectName(QStringLiteral("page%1").arg(i));
        addTab(frame, pageTitle(static_cast<Page>(i)));
    }
    tabBar()->hide();
}

PageControl::~PageControl() = default;

}  // namespace velquin
