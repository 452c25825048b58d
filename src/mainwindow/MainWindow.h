#pragma once
#include <QMainWindow>

namespace velquin {
struct Session;

// The main frame: toolbar, ten pages, status bar. The login window is closed at its first activation.
class MainWindow final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)
public:
    explicit MainWindow(Session& session, QWidget* loginWindow = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

private:
    Session& m_session;
    QWidget* m_loginWindow;
};

}  // namespace velquin
