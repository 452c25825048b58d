#pragma once
// Tells the desktop when a code arrives (or a send result is final) while the user looks elsewhere.
#include <QObject>
#include <QPointer>

#include "mainwindow/MainWindow.h"

namespace velquin::desktop {
class Notifier;
}

namespace velquin::app {

using mainwindow::MainWindow;

class Notifications final : public QObject {
    Q_OBJECT
public:
    // Follows the pages window shows; the notifier must outlive this object.
    Notifications(MainWindow& window, desktop::Notifier& notifier, bool enabled);

    // The number shows by its last four digits only: a notification may be read on a shared screen.
    void codeArrived(const QString& project, const QString& number, const QString& code, bool copied);
    void sendResultFinal(const QString& project, const QString& number, const QString& result);

private:
    void notify(const QString& title, const QString& body);
    void raiseWindow();

    QPointer<MainWindow> m_window;
    desktop::Notifier& m_notifier;
    bool m_enabled;
};

}  // namespace velquin::app
