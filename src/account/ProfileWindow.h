#pragma once
// Changing the contact QQ, the real name and the Alipay account; a success writes them into the
// session as typed.
#include <QDialog>
#include <memory>

namespace Ui {
class ProfileWindow;
}

namespace velquin {
struct Session;
}  // namespace velquin

namespace velquin::account {

class ProfileWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProfileWindow)
public:
    // Filled from the session now: a change made in an earlier opening shows.
    explicit ProfileWindow(Session& session, QWidget* parent = nullptr);
    ~ProfileWindow() override;

private:
    void save();

    Session& m_session;
    std::unique_ptr<Ui::ProfileWindow> m_ui;
};

}  // namespace velquin::account
