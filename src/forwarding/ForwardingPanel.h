#pragma once
// The forwarding row at the bottom of the receive tab: the window picker, the mode, the separator,
// start and stop, and the information area; and the forwarding step that hands a received SMS to the
// captured window. Worker threads use only capturedWindow(), state() and forwardSms().
#include <QPoint>
#include <QWidget>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "desktop/WindowInput.h"

namespace Ui {
class ForwardingPanel;
}

namespace velquin::gui {
class WorkerContext;
}

namespace velquin::forwarding {

class WindowPicker;

// A row that has just received its SMS.
struct ForwardedSms {
    int position = 0;       // place in the list, from 1
    std::string rowNumber;  // the row's serial column
    std::string extra;      // field 1 of the poll reply
    std::string sms;
    std::string code;
};

// What one forwarding step writes to the information area and types, GBK.
struct ForwardTexts {
    std::string line;
    std::string typed;
};
ForwardTexts forwardTexts(bool wholeSms, const std::string& separator, const ForwardedSms& sms);

enum class ForwardingState : int { neverStarted = 0, stopped = 2, running = 3 };

class ForwardingPanel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForwardingPanel)
public:
    // Where the row's top left corner sits on the page, so that every control stands at its place there.
    static constexpr QPoint kPlaceOnPage{-24, 352};

    explicit ForwardingPanel(QWidget* parent = nullptr);
    ~ForwardingPanel() override;

    // ---- any thread ----
    desktop::WindowHandle capturedWindow() const { return m_captured.load(); }
    ForwardingState state() const { return static_cast<ForwardingState>(m_state.load()); }

    // ---- worker thread: the forwarding step, while forwarding runs ----
    // Types on the worker's thread; a text cut short because the focus left the chat window gets
    // no Enter and a note (interruptedNote) after its line in the information area.
    void forwardSms(gui::WorkerContext& worker, const ForwardedSms& sms);
    static QString interruptedNote();

    // ---- window thread ----
    WindowPicker* picker() const;
    // One picker move: the window at that point into the handle and title boxes, then the captured
    // handle from the handle box.
    void pickAt(QPoint screenPoint);

signals:
    void helpRequested();

private:
    struct Typing {
        desktop::WindowHandle window = 0;
        std::string text;
    };
    // The line into the information area; what to type where. Nothing unless forwarding runs.
    std::optional<Typing> stepOnWindowThread(const ForwardedSms& sms);

    std::unique_ptr<Ui::ForwardingPanel> m_ui;
    std::atomic<int> m_state{static_cast<int>(ForwardingState::neverStarted)};
    std::atomic<desktop::WindowHandle> m_captured{0};
};

}  // namespace velquin::forwarding
