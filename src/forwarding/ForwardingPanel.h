#pragma once
// The forwarding row at the bottom of the receive tab: the window picker, the mode, the separator,
// start and stop, and the information area. It answers the receive desk's reports and is the only
// thing that types into the chat window: the numbers a batch took, and each received code while
// forwarding runs. Worker threads use only capturedWindow(), state() and the typing it hands back.
#include <QPoint>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desks/NumberReports.h"
#include "desktop/WindowInput.h"

namespace Ui {
class ForwardingPanel;
}

namespace velquin::forwarding {

class WindowPicker;

// What one forwarding step writes to the information area and types, GBK.
struct ForwardTexts {
    std::string line;
    std::string typed;
};
ForwardTexts forwardTexts(bool wholeSms, const std::string& separator, const desks::ArrivedSms& sms);

// The batch's lines into window, kTypePause before each, each ended by its line break and an Enter,
// one more Enter after the last. A window that refuses our input gets nothing more, and refused is told.
inline constexpr std::chrono::milliseconds kTypePause{500};
desks::ChatTyping typeTakenNumbers(desktop::WindowInput& input, desktop::WindowHandle window,
                                   std::vector<std::string> lines,
                                   std::function<void(gui::WorkerContext&)> refused = {});

enum class ForwardingState : int { neverStarted = 0, stopped = 2, running = 3 };

class ForwardingPanel final : public QWidget, public desks::NumberReports {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForwardingPanel)
public:
    // Where the row's top left corner sits on the page, so that every control stands at its place there.
    static constexpr QPoint kPlaceOnPage{-24, 352};

    // input: where the row types; it outlives the row.
    explicit ForwardingPanel(desktop::WindowInput& input, QWidget* parent = nullptr);
    ~ForwardingPanel() override;

    // ---- any thread ----
    desktop::WindowHandle capturedWindow() const { return m_captured.load(); }
    ForwardingState state() const { return static_cast<ForwardingState>(m_state.load()); }

    // ---- window thread: the desk's reports ----
    // Into the captured window, whether or not forwarding runs.
    desks::ChatTyping numbersTaken(std::vector<std::string> lines) override;
    // While forwarding runs: the line into the information area, and the code typed on the worker's
    // thread; a text cut short because the focus left the chat window gets no Enter and a note
    // (interruptedNote) after its line in the information area; one whose window's program runs with
    // higher rights than ours (Windows drops what we send it) gets refusedNote there, as does a batch.
    desks::ChatTyping codeArrived(const desks::ArrivedSms& sms) override;
    static QString interruptedNote();
    static QString refusedNote();
    void note(const std::string& line) override;

    // ---- window thread ----
    WindowPicker* picker() const;
    // One picker move: the window at that point into the handle and title boxes (and how typing will
    // reach it as the picker's tooltip, where the desktop has more than one way), then the captured
    // handle from the handle box.
    void pickAt(QPoint screenPoint);

signals:
    void helpRequested();

private:
    // Worker thread.
    void typeCode(gui::WorkerContext& worker, desktop::WindowHandle window, const std::string& text);
    void noteFromWorker(gui::WorkerContext& worker, const QString& text);

    desktop::WindowInput& m_input;
    std::unique_ptr<Ui::ForwardingPanel> m_ui;
    std::atomic<int> m_state{static_cast<int>(ForwardingState::neverStarted)};
    std::atomic<desktop::WindowHandle> m_captured{0};
};

}  // namespace velquin::forwarding
