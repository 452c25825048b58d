#include "gui/PickerCursor.h"

#include <QPixmap>

namespace velquin::gui {

QCursor pickerCursor() {
    return QCursor(QPixmap(QStringLiteral(":/mainwindow/picker_cursor.png")), 12, 4);
}

}  // namespace velquin::gui
