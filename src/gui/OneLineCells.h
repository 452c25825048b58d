#pragma once
#include <QStyledItemDelegate>

namespace velquin::gui {

// Cells on one line: a text's line breaks show as spaces. A view of uniform row heights takes its
// height from the first row, so one SMS of two lines there made every row two lines high.
class OneLineCells final : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OneLineCells)
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    ~OneLineCells() override;

    QString displayText(const QVariant& value, const QLocale& locale) const override;
};

}  // namespace velquin::gui
