#pragma once
// The self-update: downloads the package in the background, verifies its signature and its signed
// version (the announced one, not older than the running one), unpacks it into the program folder,
// starts the new executable and ends. Every failure, and closing the window, puts the previous
// executable back under its own name before the client ends.
#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Startup.h"
#include "platform/Downloader.h"
#include "platform/HttpTransport.h"

class QTimer;
namespace Ui {
class UpdateWindow;
}

namespace velquin {
class Clock;
class PlatformClient;
}  // namespace velquin

namespace velquin::update {

struct UpdateOptions {
    startup::ProgramFiles program;
    QStringList arguments;         // for the new executable: the same configuration
    HttpTimeouts requestTimeouts;  // the signature file
    DownloadTimeouts downloadTimeouts;
    std::string offeredVersion;  // GBK: what the version file announced
};

class UpdateWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateWindow)
public:
    // The running executable has already been moved aside (startup::moveExecutableAside).
    UpdateWindow(const PlatformClient& platform, Clock& clock, UpdateOptions options, QWidget* loginWindow,
                 QWidget* parent = nullptr);
    ~UpdateWindow() override;

    // Closes the login window and starts the download; call once the window is shown.
    void begin();

    // The bar position for the bytes so far: tenths of the total, rounded, 0 while the total is unknown.
    static int progressPosition(std::int64_t received, std::int64_t total);

    static std::filesystem::path packageName();             // "用户端.zip"
    static std::filesystem::path downloadingPackageName();  // hidden while it downloads

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Stage { idle, downloading, installing, ended };

    void tick();
    void downloadFinished(const DownloadOutcome& outcome);
    void install();
    void fail();
    void removePackage();
    void endClient(int code);

    const PlatformClient& m_platform;
    Clock& m_clock;
    UpdateOptions m_options;
    QWidget* m_loginWindow;
    std::unique_ptr<Ui::UpdateWindow> m_ui;
    QTimer* m_progressTimer;
    std::unique_ptr<Downloader> m_downloader;
    std::int64_t m_total = 0;
    Stage m_stage = Stage::idle;
};

}  // namespace velquin::update
