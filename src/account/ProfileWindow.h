#pragma once
// Changing the contact QQ, the real name and the Alipay account; a success writes them into the
// account as typed.
#include <QDialog>
#include <memory>

namespace Ui {
class ProfileWindow;
}

namespace velquin {
class PlatformClient;
struct Account;
}  // namespace velquin

namespace velquin::account {

class ProfileWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProfileWindow)
public:
    // Filled from the account now: a change made in an earlier opening shows.
    ProfileWindow(const PlatformClient& platform, Account& account, QWidget* parent = nullptr);
    ~ProfileWindow() override;

private:
    void save();

    const PlatformClient& m_platform;
    Account& m_account;  // what the window changes, once the server has taken it
    std::unique_ptr<Ui::ProfileWindow> m_ui;
};

}  // namespace velquin::account
