#pragma once
// Changing the account password; authorised by the security answer. The session keeps the old
// password until the next sign-in.
#include <QDialog>
#include <memory>

namespace Ui {
class ChangePasswordWindow;
}

namespace velquin {
struct Session;
}  // namespace velquin

namespace velquin::account {

class ChangePasswordWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChangePasswordWindow)
public:
    // Filled from the session now: a change made in an earlier opening shows.
    explicit ChangePasswordWindow(Session& session, QWidget* parent = nullptr);
    ~ChangePasswordWindow() override;

private:
    void save();

    Session& m_session;
    std::unique_ptr<Ui::ChangePasswordWindow> m_ui;
};

}  // namespace velquin::account
