#include "demo/ClippingCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace velquin::demo {

namespace {

QString name(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The width the text needs beside the width the control gives it; 0, 0 when there is nothing to fit.
std::pair<int, int> textFit(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->wordWrap() || label->text().isEmpty()) return {0, 0};
        const int room = label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
        return {label->fontMetrics().horizontalAdvance(label->text()), room};
    }
    if (const auto* box = qobject_cast<const QLineEdit*>(w)) {
        if (box->echoMode() != QLineEdit::Normal) return {0, 0};
        // An empty box is measured with what it holds in use: a mobile number, a take time.
        QString text = box->text();
        if (text.isEmpty() && box->objectName().contains(QStringLiteral("号码"))) text = QStringLiteral("13800138000");
        if (text.isEmpty() && box->objectName().contains(QStringLiteral("时间")))
            text = QStringLiteral("2026-03-14 09:30:00");
        if (text.isEmpty()) return {0, 0};
        QStyleOptionFrame option;
        option.initFrom(box);
        option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
        const QRect room = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
        const QMargins margins = box->textMargins();
        // QLineEdit keeps 2 pixels each side of its text.
        return {box->fontMetrics().horizontalAdvance(text), room.width() - margins.left() - margins.right() - 4};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (button->text().isEmpty()) return {0, 0};
        if (qobject_cast<const QPushButton*>(w)) {
            // Buttons keep room for their frame; their size hint is text plus the style's margins.
            const int frame = button->style()->pixelMetric(QStyle::PM_ButtonMargin) + 2;
            QString text = button->text();
            text.remove(u'&');
            return {button->fontMetrics().horizontalAdvance(text), button->width() - frame};
        }
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
            return {button->sizeHint().width(), button->width()};
    }
    return {0, 0};
}

// Cells, editors and headers of lists scroll: their text may run past what is in view.
bool insideScrolledContent(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
    return false;
}

}  // namespace

QStringList clippedControls(const QWidget* window) {
    QStringList faults;
    const QRect inside = window->rect();
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow()) continue;
        const bool control = qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
                             qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w);
        if (!control || insideScrolledContent(w, window)) continue;
        const QRect placed(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!inside.contains(placed)) {
            faults << QStringLiteral("%1: %2 at %3,%4 %5x%6 reaches past the window (%7x%8)")
                          .arg(name(window), name(w))
                          .arg(placed.x())
                          .arg(placed.y())
                          .arg(placed.width())
                          .arg(placed.height())
                          .arg(inside.width())
                          .arg(inside.height());
        }
        const auto [needed, room] = textFit(w);
        if (needed > room) {
            faults << QStringLiteral("%1: %2 needs %3 px for its text, has %4")
                          .arg(name(window), name(w))
                          .arg(needed)
                          .arg(room);
        }
    }
    return faults;
}

}  // namespace velquin::demo
