#pragma once
// The send tab's one number as typed fields, and nothing else: the number, its province, take time,
// status, result and SMS, with the seconds it has left. The page shows each field in its box and writes
// back what the user types there; the desk reads and writes them. Window thread only.
#include <QObject>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace velquin::sending {

enum class SendField { number, location, takeTime, status, result, sms };
inline constexpr int kSendFields = 6;

class SendNumber final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SendNumber)
public:
    explicit SendNumber(QObject* parent = nullptr);
    ~SendNumber() override;

    const std::string& get(SendField field) const { return m_fields[static_cast<std::size_t>(field)]; }
    // GBK; changed(field) follows every write.
    void set(SendField field, std::string gbkText);

    // The seconds the send has left of its 300 (the take-time box's tooltip); nullopt: none shown.
    void setSecondsLeft(std::optional<std::int64_t> seconds);
    std::optional<std::int64_t> secondsLeft() const { return m_secondsLeft; }

signals:
    void changed(velquin::sending::SendField field);
    void secondsLeftChanged();

private:
    std::array<std::string, kSendFields> m_fields;
    std::optional<std::int64_t> m_secondsLeft;
};

}  // namespace velquin::sending
