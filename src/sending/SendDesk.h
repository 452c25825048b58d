#pragma once
// The send tab without widgets: it owns the one number and every operation on it (the take and the
// take of a specified number with the province, the release and the blacklisting, the submission of
// the text to send, and the polling of the send's result) and the worker that polls. The page binds
// its controls to the number and to the desk and forwards what the user does. Window thread.
#include <QObject>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/SendRules.h"
#include "desks/TakeChoice.h"
#include "desks/TakeHistory.h"
#include "sending/SendNumber.h"

namespace velquin {
class Clock;
class PlatformClient;
namespace gui {
template <class Job>
class JobWorker;
}
}  // namespace velquin

namespace velquin::sending {

struct SendResultPolling;

// What the take of a specified number came to.
struct SpecifiedTake {
    bool specifiable = false;            // false: the number typed is too short, nothing was asked
    std::optional<std::string> refusal;  // the server's whole reply, status field included
};

class SendDesk final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SendDesk)
public:
    // Before a take or a submission, the window held.
    static constexpr std::chrono::milliseconds kSettle{300};

    SendDesk(const PlatformClient& platform, Clock& clock, QObject* parent = nullptr);
    ~SendDesk() override;  // ends the worker first

    SendNumber& number() { return m_number; }
    const SendNumber& number() const { return m_number; }
    // The project, loop value and filters, kept as the controls show them.
    desks::TakeChoice& choice() { return m_choice; }
    const desks::TakeChoice& choice() const { return m_choice; }
    // The favourite send projects text of the last listing, each full name + "\r\n" (GBK).
    const std::string& favouriteNames() const { return m_names; }
    void setFavouriteNames(std::string names) { m_names = std::move(names); }

    // Where takes, send results and releases are recorded; null: nowhere (the history is off). Not
    // owned; set before the worker starts.
    void setHistory(history::Recorder* recorder) { m_history.setRecorder(recorder); }

    void startResultPolling();
    void stop();

    // ---- commands: window thread; every request and pause keeps the window painting ----
    // What a new take starts again from: every field empty, the number too unless keepNumber.
    void clearForTake(bool keepNumber);
    // The pause before a take or a submission.
    void settle();
    // Under the chosen project: the number, then its province and take time. The refusal's whole reply.
    std::optional<std::string> take();
    SpecifiedTake takeSpecified(const std::string& typed);
    // The checks before a submission, in their order, against the number shown and the chosen project.
    SubmitCheck checkSubmission(const std::string& sendNumber, const std::string& content) const;
    // fdx_tj for the number shown; the server's reply.
    std::string submit(const std::string& sendNumber, const std::string& content);
    // A number is shown under a project that allows a release.
    bool releasable() const;
    // yh_sf (or yh_lh) for the number shown; number, take time, status and SMS gone when it succeeded,
    // else the server's text.
    std::optional<std::string> release(bool blacklist);

    // ---- what the send-result worker does on the window thread, one call each ----
    SendView view() const;
    // Both write only while the number and take time read are still shown.
    void giveUp(const SendView& read);
    void recordResult(const SendView& read, const SendResultUpdate& update, std::optional<std::int64_t> secondsLeft);

signals:
    // The send of number reached "成功" or "失败" (result), for the desktop notification.
    void sendResultFinal(const QString& project, const QString& number, const QString& result);

private:
    bool holds(const SendView& read) const;
    // The take's request with the filters, and what its reply leaves on the number.
    std::optional<std::string> takeWith(const std::string& projectId, const std::string* phone);

    const PlatformClient& m_platform;
    Clock& m_clock;
    SendNumber m_number;
    desks::TakeChoice m_choice;
    std::string m_names;
    desks::TakeHistory m_history;
    // Last: its thread ends before anything it touches goes.
    std::unique_ptr<gui::JobWorker<SendResultPolling>> m_polling;
};

}  // namespace velquin::sending
