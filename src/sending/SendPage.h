#pragma once
// The send tab ("发短信"): the controls bound to the send desk and its number. The page shows each of
// the number's fields in its box and writes back what the user types there, keeps the desk's choice
// as the project combo and the filters show it, fills the send-number combo from the project listing,
// and forwards what the user does; the desk sends every request.
#include <memory>

#include "core/ProjectEntry.h"
#include "gui/Page.h"

namespace Ui {
class SendPage;
}

namespace velquin {
class Clock;
class PlatformClient;
namespace desks {
class ProjectChooser;
}
}  // namespace velquin

namespace velquin::sending {

class SendDesk;

class SendPage final : public gui::Page {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SendPage)
public:
    SendPage(const PlatformClient& platform, Clock& clock, QWidget* parent = nullptr);
    ~SendPage() override;  // stops the workers before any control goes

    SendDesk& desk() const { return *m_desk; }
    desks::ProjectChooser& projectChooser() const { return *m_chooser; }

    // The start values, then the send-result worker and the favourites load.
    void firstActivation() override;
    void setStartValues();  // the loop value and the region list

signals:
    // The send of number reached "成功" or "失败" (result), for the desktop notification.
    void sendResultFinal(const QString& project, const QString& number, const QString& result);

private:
    void buildControls();
    void bindDesk();
    void wire();
    void showListing(const ProjectListing& listing);
    void chooseProject(int item);
    void take();
    void takeSpecified();
    void submit();
    void releaseNumber(bool blacklist);
    void copyNumber();
    void copySms();
    // Clears what a new take starts again: the number too unless keepNumber.
    void clearForTake(bool keepNumber);

    std::unique_ptr<Ui::SendPage> m_ui;
    std::unique_ptr<SendDesk> m_desk;
    // Last: its thread ends before anything it touches goes.
    std::unique_ptr<desks::ProjectChooser> m_chooser;
};

}  // namespace velquin::sending
