#include "gui/Messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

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
    // A box sized to a short text would leave its title no room beside the frame's own buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(Messages::minimumWidth(m.title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    const int answer = box.exec();
    return m.okCancel ? answer == QMessageBox::Ok : answer == QMessageBox::Yes;
}
}  // namespace

QString Messages::defaultTitle() {
    return QStringLiteral("信息：");
}

int Messages::minimumWidth(const QString& title) {
    // Room for the title in the frame's font, the window icon and three frame buttons.
    constexpr int kFrameRoom = 160;
    return QFontMetrics(QApplication::font()).horizontalAdvance(title) + kFrameRoom;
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
