#pragma once
// The stand-in chat window (key_target), in its own process on the X server of DISPLAY. What it
// received: characters as they are, every Return as "\n". Shared by the window-input tests and the
// typing benchmark.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include "desktop/WindowInput.h"

namespace velquin::test {

class StandInChatWindow {
public:
    StandInChatWindow(int x, int y, const QString& title, bool wmNameOnly = false, const QStringList& options = {}) {
        QStringList arguments{QString::number(x), QString::number(y), title};
        if (wmNameOnly) arguments << QStringLiteral("--wm-name-only");
        arguments << options;
        m_process.start(QStringLiteral(VELQUIN_KEY_TARGET), arguments);
        m_started = QTest::qWaitFor(
            [&] {
                readOutput();
                return m_inner != 0;
            },
            10000);
    }
    ~StandInChatWindow() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) m_process.kill();
    }
    StandInChatWindow(const StandInChatWindow&) = delete;
    StandInChatWindow& operator=(const StandInChatWindow&) = delete;

    bool started() const { return m_started; }
    desktop::WindowHandle frame() const { return m_frame; }
    desktop::WindowHandle client() const { return m_client; }
    desktop::WindowHandle inner() const { return m_inner; }

    QString received() {
        readOutput();
        return m_received;
    }
    // Waits until at least as much as expected arrived; then gives what did.
    QString receivedOnceAsLongAs(const QString& expected) {
        (void)QTest::qWaitFor([&] { return received().size() >= expected.size(); }, 15000);
        return received();
    }

private:
    void readOutput() {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            const QStringList parts = line.split(u' ');
            if (parts[0] == QStringLiteral("ready") && parts.size() == 4) {
                m_frame = parts[1].toULongLong();
                m_client = parts[2].toULongLong();
                m_inner = parts[3].toULongLong();
            } else if (parts[0] == QStringLiteral("R")) {
                m_received += u'\n';
            } else if (parts[0] == QStringLiteral("C") && parts.size() == 2) {
                const char32_t point = parts[1].toUInt();
                m_received += QString::fromUcs4(&point, 1);
            }
        }
    }

    QProcess m_process;
    bool m_started = false;
    desktop::WindowHandle m_frame = 0, m_client = 0, m_inner = 0;
    QString m_received;
};

}  // namespace velquin::test
