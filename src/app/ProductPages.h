#pragma once
// The pages of the product in their slots, and the windows the shell asks for: the one place where
// the shell meets the subsystems.
#include "mainwindow/MainWindow.h"

namespace velquin {
struct Session;
class DatabaseConnection;
}  // namespace velquin

namespace velquin::app {

using mainwindow::MainWindow;
using mainwindow::PageList;

// templates: the database the receive tab reads SMS templates from; null without one.
PageList productPages(Session& session, DatabaseConnection* templates = nullptr);

// Opens the windows that the toolbar and the menus ask for (dialogRequested).
void connectShellDialogs(MainWindow& window, Session& session);

}  // namespace velquin::app
