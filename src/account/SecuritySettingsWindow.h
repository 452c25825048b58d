#pragma once
// Changing the security question and its answer; a success writes the question into the session.
#include <QDialog>
#include <memory>

namespace Ui {
class SecuritySettingsWindow;
}

namespace velquin {
struct Session;
}  // namespace velquin

namespace velquin::account {

class SecuritySettingsWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SecuritySettingsWindow)
public:
    // Filled from the session now: a change made in an earlier opening shows.
    explicit SecuritySettingsWindow(Session& session, QWidget* parent = nullptr);
    ~SecuritySettingsWindow() override;

private:
    void save();

    Session& m_session;
    std::unique_ptr<Ui::SecuritySettingsWindow> m_ui;
};

}  // namespace velquin::account
