#pragma once
// Changing the security question and its answer; a success writes the question into the account.
#include <QDialog>
#include <memory>

namespace Ui {
class SecuritySettingsWindow;
}

namespace velquin {
class PlatformClient;
struct Account;
}  // namespace velquin

namespace velquin::account {

class SecuritySettingsWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SecuritySettingsWindow)
public:
    // Filled from the account now: a change made in an earlier opening shows.
    SecuritySettingsWindow(const PlatformClient& platform, Account& account, QWidget* parent = nullptr);
    ~SecuritySettingsWindow() override;

private:
    void save();

    const PlatformClient& m_platform;
    Account& m_account;  // what the window changes, once the server has taken it
    std::unique_ptr<Ui::SecuritySettingsWindow> m_ui;
};

}  // namespace velquin::account
