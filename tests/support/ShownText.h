#pragma once
// The text a control shows: a button's, caption's or edit box's, or a combo box's current item.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>

namespace velquin::test {

inline QString shownText(const QWidget* control) {
    if (const auto* b = qobject_cast<const QAbstractButton*>(control)) return b->text();
    if (const auto* l = qobject_cast<const QLabel*>(control)) return l->text();
    if (const auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(control)) return c->currentText();
    return {};
}

}  // namespace velquin::test
