// The floor for start-up figures: a Qt 6 widgets program that shows one window of LoginWindow's size
// and, like the client under VELQUIN_EXIT_AFTER_SHOWN=1, ends right after its first paint.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdlib>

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
    ExitAfterFirstPaint exitAfterPaint;
    window.installEventFilter(&exitAfterPaint);
    window.show();
    return app.exec();
}
