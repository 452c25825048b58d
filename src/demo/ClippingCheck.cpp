#include "demo/ClippingCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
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

// A divider: a centred caption padded on both sides with runs of "-", laid wider than its window so that
// the dashes run off both edges. Only the dashes may be cut; the caption's own text has to be inside.
bool dividerCaptionInside(const QWidget* w, const QWidget* window) {
    const auto* label = qobject_cast<const QLabel*>(w);
    if (!label || !(label->alignment() & Qt::AlignHCenter)) return false;
    static const QRegularExpression divider(QStringLiteral("^-+([^-].*[^-]|[^-])-+$"));
    const QRegularExpressionMatch match = divider.match(label->text());
    if (!match.hasMatch()) return false;
    const QRect placed(w->mapTo(window, QPoint(0, 0)), w->size());
    if (placed.top() < 0 || placed.bottom() > window->rect().bottom()) return false;
    const int captionWidth = label->fontMetrics().horizontalAdvance(match.captured(1));
    const int left = placed.center().x() - captionWidth / 2;
    return left >= 0 && left + captionWidth <= window->width();
}

// Texts of a known shape that a list column is meant to show whole: a take or record time, a mobile number.
bool mustShowWhole(const QString& text) {
    static const QRegularExpression shape(QStringLiteral(R"(^(\d{4}-\d{1,2}-\d{1,2} \d{1,2}:\d{2}:\d{2}|1\d{10})$)"));
    return shape.match(text).hasMatch();
}

// Cells of a list whose time or number does not fit its column (it would end in "…").
void addCutCells(const QAbstractItemView* view, const QWidget* window, QStringList& faults) {
    const QAbstractItemModel* model = view->model();
    if (!model) return;
    const int rows = std::min(model->rowCount(), 200);
    for (int column = 0; column < model->columnCount(); ++column) {
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect cell = view->visualRect(index);
            if (cell.width() <= 0 || !mustShowWhole(text)) continue;
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.font = view->font();
            option.rect = cell;
            const int needed = view->itemDelegateForIndex(index)->sizeHint(option, index).width();
            if (needed <= cell.width()) continue;
            faults << QStringLiteral("%1: %2 column %3 needs %4 px for \"%5\", has %6")
                          .arg(name(window), name(view))
                          .arg(column)
                          .arg(needed)
                          .arg(text)
                          .arg(cell.width());
            break;  // one line per column
        }
    }
}

}  // namespace

QStringList clippedControls(const QWidget* window) {
    QStringList faults;
    const QRect inside = window->rect();
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow()) continue;
        if (const auto* view = qobject_cast<const QAbstractItemView*>(w); view && !insideScrolledContent(w, window))
            addCutCells(view, window, faults);
        const bool control = qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
                             qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w);
        if (!control || insideScrolledContent(w, window)) continue;
        const QRect placed(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!inside.contains(placed) && !dividerCaptionInside(w, window)) {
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
        if (needed > room && !dividerCaptionInside(w, window)) {
            faults << QStringLiteral("%1: %2 needs %3 px for its text, has %4")
                          .arg(name(window), name(w))
                          .arg(needed)
                          .arg(room);
        }
    }
    return faults;
}

}  // namespace velquin::demo
