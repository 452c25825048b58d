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
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    if (m.okCancel)
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
    else if (m.question)
        buttons = QMessageBox::Yes | QMessageBox::No;
    QMessageBox box(m.icon ? QMessageBox::Question : QMessageBox::NoIcon, m.title, m.text, buttons, parent);
    // Texts come from the server too: a reply that starts with a tag is shown as it is, never drawn.
    box.setTextFormat(Qt::PlainText);
    const int answer = box.exec();
    return m.okCancel ? answer == QMessageBox::Ok : answer == QMessageBox::Yes;
}
}  // namespace

QString Messages::defaultTitle() {
    return QStringLiteral("信息：");
}

void Messages::info(QWidget* parent, const QString& text) {
    info(parent, text, defaultTitle());
}

void Messages::info(QWidget* parent, const QString& text, const QString& title, bool icon) {
    present(parent, {title, text, false, icon});
}

bool Messages::confirm(QWidget* parent, const QString& text) {
    return confirm(parent, text, defaultTitle());
}

bool Messages::confirm(QWidget* parent, const QString& text, const QString& title) {
    return present(parent, {title, text, true, true});
}

bool Messages::askOkCancel(QWidget* parent, const QString& text) {
    return present(parent, {defaultTitle(), text, true, false, true});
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
