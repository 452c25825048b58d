#pragma once
#include <QStatusBar>
#include <array>
#include <string_view>

class QLabel;

namespace velquin {
class PlatformClient;
}  // namespace velquin

namespace velquin::mainwindow {

// The status bar of five parts: user, balance, withdrawable amount, version, customer-service QQ.
class StatusParts final : public QStatusBar {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusParts)
public:
    static constexpr int kPartCount = 5;

    explicit StatusParts(QWidget* parent = nullptr);
    ~StatusParts() override;

    QString part(int index) const;
    void setPart(int index, const QString& text);

    // All five parts from the signed-in account (the balance as the sign-in reply gave it).
    void showAccount(const PlatformClient& platform);
    // Parts 1 and 2 from a balance reply (GBK).
    void showBalance(std::string_view balance, std::string_view withdrawable);

private:
    std::array<QLabel*, kPartCount> m_parts{};
};

}  // namespace velquin::mainwindow
