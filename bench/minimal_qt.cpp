// The floor for start-up figures: a Qt 6 widgets program that shows one window of LoginWindow's size
// and, like the client under VELQUIN_EXIT_AFTER_SHOWN=1, ends right after its first paint.
// With --text the window also holds a Chinese caption, an edit box and a button: the price of fonts.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace {

class ExitAfterFirstPaint final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            QMetaObject::invokeMethod(
                this, [] { std::_Exit(0); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(373, 369);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        (new QLabel(QStringLiteral("用户名："), &window))->setGeometry(45, 232, 40, 16);
        (new QLineEdit(&window))->setGeometry(96, 227, 128, 24);
        (new QPushButton(QStringLiteral("登录"), &window))->setGeometry(262, 227, 72, 24);
    }
    ExitAfterFirstPaint exitAfterPaint;
    window.installEventFilter(&exitAfterPaint);
    window.show();
    return app.exec();
}
