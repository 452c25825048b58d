#pragma once
#include <QStatusBar>
#include <array>
#include <string_view>

class QLabel;

namespace velquin {
class Clock;
class PlatformClient;
class ServerContact;
struct ContactState;
}  // namespace velquin

namespace velquin::mainwindow {

// The status bar of five parts: user, balance, withdrawable amount, version, customer-service QQ; and
// one more, empty while the server answers, that says when it does not.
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

    // The contact part follows contact from now on (replies timed on clock) until this bar goes.
    void watchContact(ServerContact& contact, Clock& clock);
    static QString contactLostText();
    static QString lastReplyTip(const ContactState& state);

private:
    void showContact(const ContactState& state);

    std::array<QLabel*, kPartCount> m_parts{};
    QLabel* m_contactPart = nullptr;
    ServerContact* m_contact = nullptr;
};

}  // namespace velquin::mainwindow
