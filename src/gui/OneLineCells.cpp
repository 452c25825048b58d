/*
 * Changes only the text a cell displays; the model's data keeps its line breaks.
 */
#include "gui/OneLineCells.h"

namespace velquin::gui {

OneLineCells::~OneLineCells() = default;

QString OneLineCells::displayText(const QVariant& value, const QLocale& locale) const {
    QString text = QStyledItemDelegate::displayText(value, locale);
    // The pair goes first, or it would show as two spaces.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar lineBreak :
         {QChar(u'\n'), QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        text.replace(lineBreak, QLatin1Char(' '));
    return text;
}

}  // namespace velquin::gui
