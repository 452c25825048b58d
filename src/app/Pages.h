#pragma once
// The pages of the product in their slots, and the windows the shell asks for: the one place where
// the shell meets the subsystems.
#include "mainwindow/MainWindow.h"

namespace velquin {
struct Session;
}

namespace velquin::app {

using mainwindow::MainWindow;
using mainwindow::PageList;

PageList productPages(Session& session);

// Load withdrawals again, as after a withdrawal application; nothing without the withdrawal page.
void reloadWithdrawals(MainWindow& window);

// Opens the windows that the toolbar and the menus ask for (dialogRequested).
void connectShellDialogs(MainWindow& window, Session& session);

}  // namespace velquin::app
