#pragma once
// Topping up the balance through Alipay: by the trade number of a manual transfer to the platform's
// account (cx names it), or by paying a QR picture that sc makes for an amount (on a worker).
#include <QDialog>
#include <memory>
#include <optional>

#include "core/Recharge.h"

namespace Ui {
class RechargeWindow;
}

namespace velquin {
class Clock;
class PlatformClient;
}  // namespace velquin

namespace velquin::gui {
class Worker;
class WorkerContext;
}  // namespace velquin::gui

namespace velquin::account {

class RechargeWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RechargeWindow)
public:
    // transferAccount outlives the window: once cx has answered, the account stays known for the run.
    RechargeWindow(const PlatformClient& platform, Clock& clock, std::optional<TransferAccount>& transferAccount,
                   QWidget* parent = nullptr);
    ~RechargeWindow() override;

    bool qrRequestRunning() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void queryTransferAccount();
    void showTransferAccount();
    void copyTransferAccount();
    void submitTradeNumber();
    void requestQrCode(gui::WorkerContext& context);

    const PlatformClient& m_platform;
    Clock& m_clock;
    std::optional<TransferAccount>& m_transferAccount;
    std::unique_ptr<Ui::RechargeWindow> m_ui;
    bool m_shownOnce = false;
    std::unique_ptr<gui::Worker> m_qrWorker;  // last: stopped before the controls go
};

}  // namespace velquin::account
