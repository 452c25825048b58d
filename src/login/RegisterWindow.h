#pragma once
// Opening a new account with ZC; a success hands the new name and password back to the sign-in form.
#include <QDialog>
#include <memory>

#include "platform/HttpTransport.h"

namespace Ui {
class RegisterWindow;
}

namespace velquin {
class PlatformClient;
}  // namespace velquin

namespace velquin::login {

class RegisterWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RegisterWindow)
public:
    RegisterWindow(const PlatformClient& platform, HttpTimeouts timeouts, QWidget* parent = nullptr);
    ~RegisterWindow() override;

signals:
    void registered(const QString& userName, const QString& password);

private:
    void submit();

    const PlatformClient& m_platform;
    HttpTimeouts m_timeouts;
    std::unique_ptr<Ui::RegisterWindow> m_ui;
};

}  // namespace velquin::login
