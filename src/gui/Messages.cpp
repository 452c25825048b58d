#include "gui/Messages.h"

#include <QMessageBox>

namespace velquin::gui {

namespace {
Messages::Answerer& answerer() {
    static Messages::Answerer a;
    return a;
}

bool present(QWidget* parent, const ShownMessage& m) {
    if (answerer()) {
        Messages::shown().push_back(m);
        return answerer()(m);
    }
    QMessageBox box(m.icon ? QMessageBox::Question : QMessageBox::NoIcon, m.title, m.text,
                    m.question ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, parent);
    return box.exec() == QMessageBox::Yes;
}
}  // namespace

QString Messages::defaultTitle() { return QStringLiteral("信息："); }

void Messages::info(QWidget* parent, const QString& text) { info(parent, text, defaultTitle()); }

void Messages::info(QWidget* parent, const QString& text, const QString& title, bool icon) {
    present(parent, {title, text, false, icon});
}

bool Messages::confirm(QWidget* parent, const QString& text) { return confirm(parent, text, defaultTitle()); }

bool Messages::confirm(QWidget* parent, const QString& text, const QString& title) {
    return present(parent, {title, text, true, true});
}

void Messages::setAnswerer(Answerer a) {
    answerer() = std::move(a);
    shown().clear();
}

std::vector<ShownMessage>& Messages::shown() {
    static std::vector<ShownMessage> list;
    return list;
}

}  // namespace velquin::gui
