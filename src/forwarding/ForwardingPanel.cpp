#include "forwarding/ForwardingPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "base/Text.h"
#include "desktop/WindowPicking.h"
#include "forwarding/WindowPicker.h"
#include "gui/Gbk.h"
#include "gui/Worker.h"
#include "ui_ForwardingPanel.h"

namespace velquin::forwarding {

namespace {

constexpr std::size_t kTitleBytes = 255;

// At most max bytes, never cutting a double-byte character.
std::string cutGbk(const std::string& gbkText, std::size_t max) {
    std::size_t end = 0;
    while (end < gbkText.size()) {
        const std::size_t next = end + text::charLength(gbkText, end);
        if (next > max) break;
        end = next;
    }
    return gbkText.substr(0, end);
}

}  // namespace

ForwardTexts forwardTexts(bool wholeSms, const std::string& separator, const desks::ArrivedSms& sms) {
    const std::string& s = separator;
    if (wholeSms) {
        const std::string body = "COM" + sms.rowNumber + s + sms.extra + s + sms.sms + s;
        return {body + "\r\n", body};
    }
    // The area line counts list places, the typed text carries the row's serial.
    return {"COM" + std::to_string(sms.position) + s + sms.extra + s + sms.code + "\r\n",
            "COM" + sms.rowNumber + s + sms.extra + s + sms.code + s};
}

ForwardingPanel::ForwardingPanel(desktop::WindowInput& input, QWidget* parent)
    : QWidget(parent), m_input(input), m_ui(std::make_unique<Ui::ForwardingPanel>()) {
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ForwardingPanel"));
    // The dividers overlap the row of controls; clicks go through them.
    m_ui->透明标签9->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ui->透明标签10->setAttribute(Qt::WA_TransparentForMouseEvents);

    const QString unavailable = desktop::windowInputUnavailableReason();
    if (!unavailable.isEmpty()) {
        m_ui->图片框_捕获鼠标->setEnabled(false);
        m_ui->图片框_捕获鼠标->setToolTip(unavailable);
    }

    connect(m_ui->图片框_捕获鼠标, &WindowPicker::movedTo, this, &ForwardingPanel::pickAt);
    connect(m_ui->按钮1, &QPushButton::clicked, this,
            [this] { m_state.store(static_cast<int>(ForwardingState::running)); });
    connect(m_ui->按钮2, &QPushButton::clicked, this,
            [this] { m_state.store(static_cast<int>(ForwardingState::stopped)); });
    connect(m_ui->按钮3, &QPushButton::clicked, this, &ForwardingPanel::helpRequested);
}

ForwardingPanel::~ForwardingPanel() = default;

WindowPicker* ForwardingPanel::picker() const {
    return m_ui->图片框_捕获鼠标;
}

void ForwardingPanel::pickAt(QPoint screenPoint) {
    const auto found = desktop::windowAt(screenPoint);
    if (!found) return;
    m_ui->编辑框_窗口句柄->setText(QString::number(found->handle));
    m_ui->编辑框_窗口标题->setText(gui::fromGbk(cutGbk(gui::toGbk(found->title), kTitleBytes)));
    m_ui->图片框_捕获鼠标->setToolTip(found->typing);
    const std::int64_t typed = text::toInt(gui::toGbk(m_ui->编辑框_窗口句柄->text()));
    m_captured.store(typed > 0 ? static_cast<desktop::WindowHandle>(typed) : 0);
}

desks::ChatTyping typeTakenNumbers(desktop::WindowInput& input, desktop::WindowHandle window,
                                   std::vector<std::string> lines, std::function<void(gui::WorkerContext&)> refused) {
    return [&input, window, lines = std::move(lines), refused = std::move(refused)](gui::WorkerContext& worker) {
        for (const std::string& line : lines) {
            if (!worker.pause(kTypePause)) return;
            if (input.typeText(window, line + "\r\n") == desktop::WindowInput::Typed::refused) {
                if (refused) refused(worker);
                return;
            }
            input.pressKey(window, desktop::kEnterKey, 4, 1);
        }
        input.pressKey(window, desktop::kEnterKey, 0, 0);
    };
}

desks::ChatTyping ForwardingPanel::numbersTaken(std::vector<std::string> lines) {
    return typeTakenNumbers(m_input, capturedWindow(), std::move(lines),
                            [this](gui::WorkerContext& worker) { noteFromWorker(worker, refusedNote()); });
}

desks::ChatTyping ForwardingPanel::codeArrived(const desks::ArrivedSms& sms) {
    if (state() != ForwardingState::running) return {};
    const ForwardTexts texts = forwardTexts(m_ui->单选框2->isChecked(), gui::toGbk(m_ui->编辑框7->text()), sms);
    QPlainTextEdit* area = m_ui->编辑框5;
    area->moveCursor(QTextCursor::End);
    area->insertPlainText(gui::fromGbk(texts.line));
    return [this, window = capturedWindow(), typed = texts.typed](gui::WorkerContext& worker) {
        typeCode(worker, window, typed);
    };
}

void ForwardingPanel::typeCode(gui::WorkerContext& worker, desktop::WindowHandle window, const std::string& text) {
    desktop::WindowInput& input = m_input;
    const auto typed = input.typeText(window, text);
    if (typed == desktop::WindowInput::Typed::whole) {
        input.pressKey(window, desktop::kEnterKey, 4, 1);
        input.pressKey(window, desktop::kEnterKey, 0, 0);
    } else if (typed == desktop::WindowInput::Typed::interrupted) {
        // Half a code in the chat is worse than none: say why the rest is missing.
        noteFromWorker(worker, interruptedNote());
    } else if (typed == desktop::WindowInput::Typed::refused) {
        noteFromWorker(worker, refusedNote());
    }
}

void ForwardingPanel::note(const std::string& line) {
    QPlainTextEdit* area = m_ui->编辑框5;
    area->moveCursor(QTextCursor::End);
    area->insertPlainText(gui::fromGbk(line));
}

void ForwardingPanel::noteFromWorker(gui::WorkerContext& worker, const QString& text) {
    worker.runOnUi([this, text] {
        QPlainTextEdit* area = m_ui->编辑框5;
        area->moveCursor(QTextCursor::End);
        area->insertPlainText(text);
    });
}

QString ForwardingPanel::interruptedNote() {
    return QStringLiteral("（输入中断：聊天窗口失去了焦点，其余内容未输入）\n");
}

QString ForwardingPanel::refusedNote() {
    return QStringLiteral(
        "（未输入：聊天窗口的程序以更高权限运行，系统不允许本程序向它输入；请以同样的权限运行本程序）\n");
}

}  // namespace velquin::forwarding
