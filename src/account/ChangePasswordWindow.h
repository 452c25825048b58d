#pragma once
// Changing the account password; authorised by the security answer. The account keeps the old
// password until the next sign-in.
#include <QDialog>
#include <memory>

namespace Ui {
class ChangePasswordWindow;
}

namespace velquin {
class PlatformClient;
}  // namespace velquin

namespace velquin::account {

class ChangePasswordWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChangePasswordWindow)
public:
    // Filled from the account now: a change made in an earlier opening shows.
    explicit ChangePasswordWindow(const PlatformClient& platform, QWidget* parent = nullptr);
    ~ChangePasswordWindow() override;

private:
    void save();

    const PlatformClient& m_platform;
    std::unique_ptr<Ui::ChangePasswordWindow> m_ui;
};

}  // namespace velquin::account
