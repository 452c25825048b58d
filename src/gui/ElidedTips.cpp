/*
 * An event filter on the view's viewport answers tooltip requests itself: it finds the cell under
 * the mouse, measures its text against the cell's width, then shows or hides the tooltip. The view
 * owns the filter, so the two go together.
 */
#include "gui/ElidedTips.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace velquin::gui {

namespace {

class ElidedTips final : public QObject {
public:
    ElidedTips(QAbstractItemView* view, int column) : QObject(view), m_view(view), m_column(column) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex at = m_view->indexAt(help->pos());
        // Off the items the index is invalid, so the text stays empty and an old tooltip is
        // hidden.
        const QString text = at.column() == m_column ? at.data().toString() : QString();
        const QRect cell = m_view->visualRect(at);
        // The room the item's own margins leave for the text, as the view draws it.
        const int margin = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
        // With a margin of 3, a 100-pixel cell leaves 94: a text 95 wide gets the tooltip, one of
        // 94 does not.
        const int room = cell.width() - 2 * margin;
        if (!text.isEmpty() && m_view->fontMetrics().horizontalAdvance(text) > room)
            QToolTip::showText(help->globalPos(), text, m_view->viewport(), cell);
        else
            QToolTip::hideText();
        return true;
    }

private:
    QAbstractItemView* m_view;
    int m_column;
};

}  // namespace

void tipElidedCells(QAbstractItemView* view, int column) {
    view->viewport()->installEventFilter(new ElidedTips(view, column));
}

}  // namespace velquin::gui
