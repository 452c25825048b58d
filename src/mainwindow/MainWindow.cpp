#include "mainwindow/MainWindow.h"

#include "core/Session.h"

namespace velquin {

MainWindow::MainWindow(Session& session, QWidget* loginWindow, QWidget* parent)
    : QMainWindow(parent), m_session(session), m_loginWindow(loginWindow) {
    setObjectName(QStringLiteral("MainWindow"));
}

MainWindow::~MainWindow() = default;

}  // namespace velquin
