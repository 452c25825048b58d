/*
 * Fills gaps on the receive and send pages: two region combo boxes and a sunken, framed label,
 * each made only if the page has no such child yet. A second call therefore adds nothing, and each
 * new control belongs to its page.
 */
#include "mainwindow/PagePlaceholders.h"

#include <QComboBox>
#include <QLabel>

#include "mainwindow/PageControl.h"

namespace velquin {

void addPagePlaceholders(PageControl& pages) {
    QWidget* receive = pages.page(Page::receive);
    // findChild searches nested children too, and both type and name must match.
    if (!receive->findChild<QComboBox*>(QStringLiteral("组合框_地区"))) {
        auto* region = new QComboBox(receive);
        region->setObjectName(QStringLiteral("组合框_地区"));
        region->setGeometry(224, 48, 96, 22);
    }
    if (!receive->findChild<QLabel*>(QStringLiteral("图片框_捕获鼠标"))) {
        auto* picker = new QLabel(receive);
        picker->setObjectName(QStringLiteral("图片框_捕获鼠标"));
        picker->setGeometry(391, 376, 32, 24);
        picker->setFrameShape(QFrame::Panel);
        picker->setFrameShadow(QFrame::Sunken);
    }
    QWidget* send = pages.page(Page::send);
    if (!send->findChild<QComboBox*>(QStringLiteral("组合框_地区1"))) {
        auto* region = new QComboBox(send);
        region->setObjectName(QStringLiteral("组合框_地区1"));
        region->setGeometry(220, 31, 76, 22);
    }
}

}  // namespace velquin
