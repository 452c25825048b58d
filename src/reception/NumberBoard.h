#pragma once
// The receive tab's numbers without widgets: the rows and their identity, what the workers read and
// write, and the tab's plain state (the project chosen, the loop value, a running batch). The list
// view shows it as a table model. Window thread only: workers reach it through runOnUi.
#include <QAbstractTableModel>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/PlatformApi.h"
#include "reception/ForwardingHook.h"

namespace velquin {
struct PollReply;
}

namespace velquin::reception {

enum NumberColumn : int {
    colSerial = 0,
    colNumber = 1,
    colLocation = 2,
    colCode = 3,
    colStatus = 4,
    colSms = 5,
    colTakeTime = 6,
    colProjectId = 7,
};
inline constexpr int kNumberColumns = 8;

using RowId = std::uint64_t;  // 0: no row

// Which row a result is meant for: the row's identity and the number it held when it was read.
struct RowKey {
    RowId id = 0;
    std::string number;
};

// A listed number as the release loops need it.
struct ListedNumber {
    RowKey key;
    std::string projectId;
};

// A row as the code poller reads it, with the project item of the same moment.
struct PolledRow {
    std::string item;
    RowKey key;
    std::string status;
    std::string takeTime;
};

// What a batch take works with, read when its release step is done.
struct BatchSettings {
    api::TakeFilters filters;
    std::int64_t count = 0;
};

class NumberBoard final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NumberBoard)
public:
    explicit NumberBoard(QObject* parent = nullptr);
    ~NumberBoard() override;

    // ---- the table the list shows ----
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // ---- rows ----
    int count() const { return static_cast<int>(m_rows.size()); }
    // GBK text of a cell; empty for a row or column that does not exist.
    std::string cell(int row, int column) const;
    RowKey keyAt(int row) const;
    // The position of the row when it still holds key.number, else -1.
    int indexOf(const RowKey& key) const;
    // A new row at the end: serial = rows before it + 1, the rest as given, the other columns empty.
    RowId append(const std::string& number, const std::string& takeTime, const std::string& projectId);
    void setCell(int row, int column, const std::string& gbkText);
    // Writes only into the row of key; false when it is gone or holds another number.
    bool setCell(const RowKey& key, int column, const std::string& gbkText);
    void removeAt(int row);
    void removeAll();
    // Every number, each followed by "\r\n", rows without one left out.
    std::string allNumbers() const;

    // ---- the tab's state ----
    const std::string& projectItem() const { return m_projectItem; }  // GBK, as chosen in the combo
    void setProjectItem(std::string item) { m_projectItem = std::move(item); }
    const std::string& loopValue() const { return m_loop; }  // "1", or "2" without filtering
    void setUnfiltered(bool unfiltered) { m_loop = unfiltered ? "2" : "1"; }
    // Reads the filters and the count where the user sets them; the view installs it.
    void setBatchSettingsReader(std::function<BatchSettings()> reader) { m_readSettings = std::move(reader); }
    // Each newly arrived code onto the clipboard (copyCode), once per number.
    void setCopyCodes(bool copy) { m_copyCodes = copy; }
    bool copyCodes() const { return m_copyCodes; }
    // Null: no forwarding. The board does not own it.
    void setForwardingHook(ForwardingHook* hook) { m_hook = hook; }
    desktop::WindowHandle capturedWindow() const { return m_hook ? m_hook->capturedWindow() : 0; }
    ForwardingHook* forwardingHook() const { return m_hook; }

    // ---- what the workers read and write, one call per operation ----
    // Every listed number at once, so that a release in between cannot shift what a loop visits.
    std::vector<ListedNumber> listedNumbers() const;
    std::optional<PolledRow> polledRow(int row) const;
    // The rows that have a number and no province yet.
    std::vector<RowKey> rowsWithoutProvince() const;
    // A province into the row of key while it still has none.
    void writeProvince(const RowKey& key, const std::string& province);
    // The seconds the row's number has left of its 300 (the status cell's tooltip); nullopt: none shown.
    void setSecondsLeft(const RowKey& key, std::optional<std::int64_t> seconds);
    std::optional<std::int64_t> secondsLeft(int row) const;
    // Marks the row given up unless a reuse gave it another take time meanwhile.
    void giveUpRow(const RowKey& key, const std::string& takeTimeRead);
    // The poll reply into the row of key; the SMS for the forwarding when one arrived.
    std::optional<ArrivedSms> recordPoll(const RowKey& key, const PollReply& poll);
    // The progress text over the list while a release runs.
    void setReleasing(bool releasing);
    bool releasing() const { return m_releasing; }
    // The take commands are usable (no batch, no specified take running).
    void setTakeEnabled(bool enabled);
    bool takeEnabled() const { return m_takeEnabled; }
    // Release step of a batch done: the list emptied, the progress text gone, the settings read.
    BatchSettings finishRelease();
    void appendTaken(const std::string& line, const std::string& number, const std::string& takeTime,
                     const std::string& projectId);
    // A refusal is told while the list is still empty; true when it was.
    bool refuseIfNothingTaken(const std::string& message);
    // A reused number back in its row: the number the server gave, waiting, the new take time. Nothing
    // when the row is gone or holds another number by now.
    void revive(const RowKey& key, const std::string& number, const std::string& takeTime);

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
    // A refusal for the user (GBK-converted), shown before the call returns.
    void refused(const QString& message);

private:
    struct Row {
        RowId id = 0;
        std::string cells[kNumberColumns];
        bool codeCopied = false;
        std::optional<std::int64_t> secondsLeft;
    };
    int indexOfId(RowId id) const;

    std::vector<Row> m_rows;
    RowId m_nextId = 1;
    std::string m_projectItem;
    std::string m_loop = "1";
    bool m_releasing = false;
    bool m_takeEnabled = true;
    bool m_copyCodes = false;
    std::function<BatchSettings()> m_readSettings;
    ForwardingHook* m_hook = nullptr;
};

}  // namespace velquin::reception
