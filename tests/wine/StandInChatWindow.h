/*
 * Construction launches the program and runs the Qt event loop until the child's "ready" line has
 * supplied two window handles. Queries then go to the live control through its handle, and no text
 * is cached here. Check started() first, since a failed start only leaves the handles null.
 */
#pragma once
// The stand-in chat window (stand_in_chat), in its own process, and what its control took, read with
// WM_GETTEXT. Shared by the forwarding tests under Wine and the typing benchmark.
#include <windows.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>
#include <cstdint>

#include "desktop/WindowInput.h"

namespace velquin::test {

class StandIn {
public:
    StandIn(int x, int y, const QString& title, const char* kind, const QStringList& more = {}) {
        const QString program =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(VELQUIN_STAND_IN_CHAT));
        m_process.start(program,
                        QStringList{QString::number(x), QString::number(y), title, QString::fromUtf8(kind)} + more);
        const bool ready = QTest::qWaitFor(
            [&] {
                // A partly received line stays buffered for the next poll.
                if (!m_process.canReadLine()) return false;
                const QStringList parts = QString::fromUtf8(m_process.readLine()).trimmed().split(u' ');
                // Handles arrive in decimal, so "ready 65568 65570" splits into three parts; a
                // line of another shape is dropped.
                if (parts.size() == 3 && parts[0] == QStringLiteral("ready")) {
                    m_frame = reinterpret_cast<HWND>(parts[1].toULongLong());
                    m_control = reinterpret_cast<HWND>(parts[2].toULongLong());
                }
                return m_control != nullptr;
            },
            20000);
        m_started = ready;
    }
    ~StandIn() {
        // End of input is the child's signal to close its window; killing is the fallback after
        // five seconds.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) m_process.kill();
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    bool started() const { return m_started; }
    HWND frame() const { return m_frame; }
    HWND control() const { return m_control; }
    desktop::WindowHandle handle() const { return reinterpret_cast<desktop::WindowHandle>(m_control); }
    // Screen coordinates, as synthesised mouse input needs: edges 100 and 360 give 230.
    QPoint centre() const {
        RECT r{};
        GetWindowRect(m_control, &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    QString text() const {
        wchar_t buffer[4096] = {};
        DWORD_PTR length = 0;
        // The timeout keeps a hung child from blocking the test. The 4096 includes the terminating
        // null, so at most 4095 characters come back.
        SendMessageTimeoutW(m_control, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000,
                            &length);
        return QString::fromWCharArray(buffer, static_cast<qsizetype>(length));
    }
    // Waits until at least as much as expected arrived; then gives what did.
    QString textOnceAsLongAs(const QString& expected) const {
        (void)QTest::qWaitFor([&] { return text().size() >= expected.size(); }, 15000);
        // A timeout is not reported: the caller gets the shorter text and its comparison shows
        // what is missing.
        return text();
    }

private:
    QProcess m_process;
    bool m_started = false;
    HWND m_frame = nullptr, m_control = nullptr;
};

}  // namespace velquin::test
