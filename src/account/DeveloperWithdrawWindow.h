#pragma once
// A developer's application for a withdrawal of earnings (tj). An accepted one asks for the withdrawal
// list to be loaded again and closes the window.
#include <QDialog>
#include <memory>

namespace Ui {
class DeveloperWithdrawWindow;
}

namespace velquin {
class PlatformClient;
}  // namespace velquin

namespace velquin::account {

class DeveloperWithdrawWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeveloperWithdrawWindow)
public:
    explicit DeveloperWithdrawWindow(const PlatformClient& platform, QWidget* parent = nullptr);
    ~DeveloperWithdrawWindow() override;

signals:
    // The platform took the application: the withdrawal list is out of date.
    void withdrawalSubmitted();

private:
    void apply();

    const PlatformClient& m_platform;
    std::unique_ptr<Ui::DeveloperWithdrawWindow> m_ui;
};

}  // namespace velquin::account
