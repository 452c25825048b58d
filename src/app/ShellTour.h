#pragma once
// What a program built on the client (the demonstration) may do with the main window, so that it
// never sees the shell: visit each page with a load, open each window the shell opens.
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QObject;
class QWidget;

namespace velquin::app {

class ClientFlow;

using ShellVisit = std::pair<QString, std::function<void()>>;  // a picture's name, what shows it

// The main window of flow; null before it opens.
QWidget* mainWindowOf(const ClientFlow& flow);
// then runs (in context) when the main window is first activated.
void whenFirstActivated(QWidget* mainWindow, QObject* context, std::function<void()> then);
// Every page brought to the front with a load ("page-..."), in the tour's order.
std::vector<ShellVisit> pageVisits(QWidget* mainWindow);
// Every window the toolbar and menus open ("window-..."); each asks for it queued, since a modal window
// runs a loop of its own.
std::vector<ShellVisit> windowOpenings(QWidget* mainWindow);

}  // namespace velquin::app
