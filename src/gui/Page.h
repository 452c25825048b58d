#pragma once
#include <QWidget>

namespace velquin::gui {

// A page of the main window. The shell creates it through the page list that the application hands
// in, puts it in its place and tells it what happened to it; the page owns its controls, its logic
// and its workers and never sees the shell. The window it sits in (window()) is the one that whole-
// window operations disable.
class Page : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Page)
public:
    explicit Page(QWidget* parent = nullptr);
    ~Page() override;

    // Brought to the front by a toolbar button or menu item that also (re)loads what it shows.
    virtual void loadRequested();
    // The main window's first activation: start values and lists, then the page's own workers.
    virtual void firstActivation();

signals:
    // The page has reloaded itself from an item of its own menu that stands for the command that
    // brings it to the front with a load; the shell finishes that command (where the focus goes).
    void reloadedAsItsCommand();
};

}  // namespace velquin::gui
