#pragma once
// The send tab's one number without widgets: the number, its province, take time, status, result and
// SMS, and the project chosen. The send-result worker reads and writes it; the page shows each field
// in its box and writes back what the user types there. Window thread only.
#include <QObject>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/SendRules.h"

namespace velquin::sending {

enum class SendField { number, location, takeTime, status, result, sms };
inline constexpr int kSendFields = 6;

class SendBoard final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SendBoard)
public:
    explicit SendBoard(QObject* parent = nullptr);
    ~SendBoard() override;

    const std::string& get(SendField field) const { return m_fields[static_cast<std::size_t>(field)]; }
    // GBK; changed(field) follows every write.
    void set(SendField field, std::string gbkText);

    const std::string& projectItem() const { return m_projectItem; }
    void setProjectItem(std::string item) { m_projectItem = std::move(item); }
    const std::string& loopValue() const { return m_loop; }  // "1", or "2" without filtering
    void setUnfiltered(bool unfiltered) { m_loop = unfiltered ? "2" : "1"; }

    // What a new take starts again from: every field empty, the number too unless keepNumber.
    void clearForTake(bool keepNumber);
    // A taken number with its province; the take time last, since it is what arms the worker.
    void showTaken(const std::string& number, const std::string& province, const std::string& takeTime);
    // After a release or a blacklisting: number, take time, status and SMS gone.
    void clearReleased();

    // ---- what the send-result worker reads and writes ----
    SendView view() const;
    // Both write only while the board still holds the number and take time that were read.
    void giveUp(const SendView& read);
    void recordResult(const SendView& read, const SendResultUpdate& update);
    // The seconds the send has left of its 300 (the take-time box's tooltip); nullopt: none shown.
    void setSecondsLeft(const SendView& read, std::optional<std::int64_t> seconds);
    std::optional<std::int64_t> secondsLeft() const { return m_secondsLeft; }

signals:
    void changed(velquin::sending::SendField field);
    void secondsLeftChanged();
    // The send of number reached "成功" or "失败" (result), for the desktop notification.
    void sendResultFinal(const QString& project, const QString& number, const QString& result);

private:
    bool holds(const SendView& read) const;

    std::array<std::string, kSendFields> m_fields;
    std::string m_projectItem;
    std::string m_loop = "1";
    std::optional<std::int64_t> m_secondsLeft;
    void showSecondsLeft(std::optional<std::int64_t> seconds);
};

}  // namespace velquin::sending
