#pragma once
// The receive tab without widgets: it owns the number rows and every operation on them (the batch take,
// the take of a specified number, the release of the list and of one number, reuse, blacklisting, the
// code polling and the province lookup) and the workers that run them. The page binds its controls to
// the rows and to the desk and forwards what the user does. Window thread, except where a worker
// runs a routine on its own thread.
#include <QObject>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desks/NumberReports.h"
#include "desks/TakeChoice.h"
#include "desks/TakeHistory.h"
#include "reception/NumberTableModel.h"

namespace velquin {
class PlatformClient;
struct PollReply;
class Clock;
class DatabaseConnection;
namespace desks {
class Waits;
}
namespace gui {
template <class Job>
class JobWorker;
}
}  // namespace velquin

namespace velquin::reception {

struct TakeNumbers;
struct CodePolling;
struct LocationLookup;

// A listed number as the release loop needs it.
struct ListedNumber {
    RowKey key;
    std::string projectId;
};

// A row the poller marked as being read: what its reply is asked for and written against.
struct PollTicket {
    RowKey key;
    std::string projectId;
};

// What a batch takes with, read when its release step is done.
struct BatchSettings {
    api::TakeFilters filters;
    std::int64_t count = 0;
};

class ReceiveDesk final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReceiveDesk)
public:
    static constexpr int kMostPerBatch = 16;
    static constexpr std::chrono::milliseconds kReleasePause{200};

    // templates: where SMS templates are read; null without a database. Not owned.
    ReceiveDesk(const PlatformClient& platform, Clock& clock, DatabaseConnection* templates, QObject* parent = nullptr);
    ~ReceiveDesk() override;  // ends the workers first

    NumberTableModel& rows() { return m_rows; }
    const NumberTableModel& rows() const { return m_rows; }
    // The project, loop value and filters, kept as the controls show them.
    desks::TakeChoice& choice() { return m_choice; }
    const desks::TakeChoice& choice() const { return m_choice; }
    // The count a batch takes, as the count box shows it.
    void setBatchCount(std::int64_t count) { m_batchCount = count; }
    // Each newly arrived code onto the clipboard (copyCode), once per number.
    void setCopyCodes(bool copy) { m_copyCodes = copy; }
    bool copyCodes() const { return m_copyCodes; }
    // Where taken numbers and arrived codes are reported; null: nothing is typed. Not owned; set
    // before the workers start.
    void setReports(desks::NumberReports* reports) { m_reports = reports; }
    // Where takes, arrivals and releases are recorded; null: nowhere (the history is off). Not owned;
    // set before the workers start.
    void setHistory(history::Recorder* recorder) { m_history.setRecorder(recorder); }
    bool releasing() const { return m_releasing; }
    // A line (GBK, with its line end) into the information area, where reports go.
    void note(const std::string& line);
    bool takeEnabled() const { return m_takeEnabled; }

    // ---- the workers ----
    void startCodePolling();
    void startLocationLookup();
    bool takeRunning() const;
    void stop();

    // ---- commands: window thread; every request and pause keeps the window painting ----
    // At most kMostPerBatch numbers a batch.
    bool canTakeBatch() const { return m_batchCount <= kMostPerBatch; }
    // The batch worker, the take commands disabled first.
    void takeBatch();
    // Releases the list, then takes number under the chosen project; a refusal is told (refused).
    void takeSpecified(const std::string& number);
    // Every listed number released (or blacklisted), then the list emptied; the take commands
    // disabled meanwhile.
    void releaseAll(bool blacklist);
    // Whether key's number can be taken again under the chosen project.
    bool reusable(const RowKey& key) const;
    // Takes key's number again; the refusal's text, if any. A number the server gives is waiting
    // again in its row, from a fresh take time.
    std::optional<std::string> reuse(const RowKey& key);
    // The number of row released (or blacklisted), its row removed.
    void releaseOne(int row, bool blacklist);
    // The SMS templates of the project of item.
    std::vector<std::string> templatesOf(const std::string& item) const;

    // ---- what the workers do on the window thread, one call each ----
    // The rows that have a number and no province yet.
    std::vector<RowKey> rowsWithoutProvince() const;
    // A province into the row of key while it still has none.
    void writeProvince(const RowKey& key, const std::string& province);
    // The row at its turn, read under the project chosen now: given up when too old, or marked "读取中"
    // with its seconds left when it is to be asked about. nullopt: nothing to ask.
    std::optional<PollTicket> beginPoll(int row, Clock& clock);
    // The reply into the row the ticket names (dropped when it is gone or holds another number); an
    // arrived SMS is reported, and what forwarding decided to type comes back.
    desks::ChatTyping recordPoll(const PollTicket& ticket, const PollReply& poll);
    // The batch's release step begins: the progress text, and every listed number in one read.
    std::vector<ListedNumber> beginBatchRelease();
    // The list emptied, the progress text gone, the settings read. Rows whose release reached no
    // server (unanswered) stay listed instead, the information area says so, and nothing is taken.
    std::optional<BatchSettings> finishBatchRelease(const std::vector<RowKey>& unanswered = {});
    // line: a "COM" line with its line end, for the taken-numbers box.
    void appendTaken(const std::string& line, const std::string& number, const std::string& takeTime,
                     const std::string& projectId);
    // A refusal is told while the list is still empty; true when it was.
    bool refuseIfNothingTaken(const std::string& message);
    desks::ChatTyping numbersTaken(std::vector<std::string> lines);
    void setTakeEnabled(bool enabled);

    // The one release routine of the list, from a handler or on the batch's thread (it touches no row):
    // yh_sf (or yh_lh) for every number, kReleasePause after each; false when stopped on the way.
    // unanswered, when given, gets the numbers whose exchange got no reply.
    bool releaseEach(const std::vector<ListedNumber>& listed, bool blacklist, desks::Waits& waits,
                     std::vector<RowKey>* unanswered = nullptr) const;

signals:
    // A code arrived for a listed number: the project as the user chose it (its ID when another
    // project is chosen by now), the number, the code, and whether it went onto the clipboard.
    void codeArrived(const QString& project, const QString& number, const QString& code, bool copied);
    // A newly arrived code to put on the clipboard.
    void copyCode(const QString& code);
    void releasingChanged(bool releasing);
    void takeEnabledChanged(bool enabled);
    // A "COM" line of a batch, for the taken-numbers box.
    void takenLine(const QString& line);
    // The release step of a batch has emptied the list.
    void batchReleased();
    // A refusal for the user, shown before the call returns.
    void refused(const QString& message);

private:
    std::vector<ListedNumber> listedNumbers() const;
    void setReleasing(bool releasing);
    void releaseList(bool blacklist);
    // The release step of a take: false when a number stays listed since the server gave no reply.
    bool releaseBeforeTake();
    // Every row gone but those of kept.
    void removeAllBut(const std::vector<RowKey>& kept);
    void tellUnreleased();
    void revive(const RowKey& key, const std::string& number, const std::string& takeTime);

    const PlatformClient& m_platform;
    Clock& m_clock;
    DatabaseConnection* m_templates;
    NumberTableModel m_rows;
    desks::TakeChoice m_choice;
    std::int64_t m_batchCount = 0;
    bool m_copyCodes = false;
    bool m_releasing = false;
    bool m_takeEnabled = true;
    desks::NumberReports* m_reports = nullptr;
    desks::TakeHistory m_history;
    api::TakeFilters m_batchFilters;  // what the running batch takes with
    // Last: their threads end before anything they touch goes.
    std::unique_ptr<gui::JobWorker<TakeNumbers>> m_take;
    std::unique_ptr<gui::JobWorker<CodePolling>> m_polling;
    std::unique_ptr<gui::JobWorker<LocationLookup>> m_location;
};

}  // namespace velquin::reception
