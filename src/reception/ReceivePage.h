#pragma once
// The receive tab ("取号"): the controls bound to the receive desk and its rows. The page shows the
// rows in the number list, keeps the desk's choice as the project combo, the filters and the boxes
// show it, and forwards what the user does (the take buttons, the list's menu, the project search);
// the desk sends every request.
#include <memory>

#include "gui/Page.h"

namespace Ui {
class ReceivePage;
}

namespace velquin {
class Clock;
class PlatformClient;
class DatabaseConnection;
namespace desks {
class ProjectChooser;
}
}  // namespace velquin

namespace velquin::reception {

class ReceiveDesk;

// Items of the menu "取号功能", in menu order.
enum class NumberCommand { copyNumber, copyCode, copyAllNumbers, copySms, reuse, release, blacklist };

class ReceivePage final : public gui::Page {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReceivePage)
public:
    // templates: where SMS templates are read; null without a database. Not owned.
    // copyCodes: the start value of 选择框_取号_自动复制.
    ReceivePage(const PlatformClient& platform, Clock& clock, bool copyCodes, DatabaseConnection* templates,
                QWidget* parent = nullptr);
    ~ReceivePage() override;  // stops the workers before any control goes

    ReceiveDesk& desk() const { return *m_desk; }
    desks::ProjectChooser& projectChooser() const { return *m_chooser; }

    // The forwarding row's controls, laid on the page with their top left corner at place.
    void addForwardingArea(QWidget* area, QPoint place);

    // The start values, then the workers: code polling, location lookup, favourites.
    void firstActivation() override;
    // The loop value and the region list.
    void setStartValues();

signals:
    // A code arrived for a listed number: the project as the user chose it (its ID when another
    // project is chosen by now), the number, the code, and whether it went onto the clipboard.
    void codeArrived(const QString& project, const QString& number, const QString& code, bool copied);

private:
    void buildControls();
    void bindDesk();
    void wire();

    void takeBatch();
    void releaseAll(bool blacklist);
    void runCommand(NumberCommand command);
    void copySelectedCell(int column);
    void copyOnDoubleClick();
    void reuseSelected();
    void releaseSelected(bool blacklist);
    void showTemplateOf(int item);
    void openMenuAt(const QPoint& position);

    const PlatformClient& m_platform;
    bool m_copyCodes;
    std::unique_ptr<Ui::ReceivePage> m_ui;
    std::unique_ptr<ReceiveDesk> m_desk;
    // Last: its thread ends before anything it touches goes.
    std::unique_ptr<desks::ProjectChooser> m_chooser;
};

}  // namespace velquin::reception
