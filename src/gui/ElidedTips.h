#pragma once

class QAbstractItemView;

namespace velquin::gui {

// A cell of column in view that is drawn cut short ("…") shows its whole text as its tooltip; a cell
// that fits shows none.
void tipElidedCells(QAbstractItemView* view, int column);

}  // namespace velquin::gui
