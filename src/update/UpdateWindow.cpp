/*
 * Carries an update from download to restart, with m_stage deciding what may still happen. begin()
 * starts the downloader, whose events are queued back to the window; a good outcome leads to
 * install(), which renames, verifies and unpacks the package and starts the new executable.
 * Failures go through fail() and closing goes through closeEvent(), and both clean up and restore
 * before ending the client. Once the stage is ended, late events and further close requests change
 * nothing more.
 */
#include "update/UpdateWindow.h"

#include <QCloseEvent>
#include <QTimer>
#include <cmath>

#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "core/ReleaseVersion.h"
#include "desktop/Process.h"
#include "gui/Messages.h"
#include "gui/Responsive.h"
#include "platform/Signature.h"
#include "platform/ZipExtract.h"
#include "ui_UpdateWindow.h"

namespace velquin::update {

namespace fs = std::filesystem;

namespace {
constexpr std::chrono::milliseconds kTickPeriod{1000};
constexpr std::chrono::milliseconds kAfterInstall{2000};
constexpr int kDeleteAttempts = 10;
}  // namespace

UpdateWindow::UpdateWindow(const PlatformClient& platform, Clock& clock, UpdateOptions options, QWidget* loginWindow,
                           QWidget* parent)
    : QDialog(parent),
      m_platform(platform),
      m_clock(clock),
      m_options(std::move(options)),
      m_loginWindow(loginWindow),
      m_ui(std::make_unique<Ui::UpdateWindow>()),
      m_progressTimer(new QTimer(this)) {
    m_ui->setupUi(this);
    setFixedSize(size());
    setWindowTitle(QStringLiteral("用户端更新"));
    m_progressTimer->setObjectName(QStringLiteral("时钟1"));
    m_progressTimer->setInterval(kTickPeriod);
    connect(m_progressTimer, &QTimer::timeout, this, &UpdateWindow::tick);
}

UpdateWindow::~UpdateWindow() {
    // Ends the download while the other members are still alive, because its callbacks capture
    // this window.
    m_downloader.reset();
}

fs::path UpdateWindow::packageName() {
    return fs::path("用户端.zip");
}
// install() renames the file to packageName() only after a successful download, so a partial file
// never carries the final name.
fs::path UpdateWindow::downloadingPackageName() {
    return fs::path(".用户端.zip");
}

int UpdateWindow::progressPosition(std::int64_t received, std::int64_t total) {
    // Also avoids dividing by zero. Otherwise 45 of 100 bytes gives 4.5, which rounds to 5.
    if (total <= 0) return 0;
    return static_cast<int>(std::lround(static_cast<double>(received) * 10.0 / static_cast<double>(total)));
}

void UpdateWindow::begin() {
    // A second call does nothing, so there is one download per window.
    if (m_stage != Stage::idle) return;
    m_stage = Stage::downloading;
    if (m_loginWindow) m_loginWindow->close();
    // A package left by an earlier run belongs to an unknown release: it is never unpacked.
    removePackage();

    m_downloader = std::make_unique<Downloader>();
    Downloader::Events events;
    // Both events are queued to this object, so m_total and the stage change in the window's own
    // thread. The outcome is copied because the reference may be gone when the queued call runs.
    events.totalSize = [this](std::int64_t total) {
        QMetaObject::invokeMethod(
            this, [this, total] { m_total = total; }, Qt::QueuedConnection);
    };
    events.finished = [this](const DownloadOutcome& outcome) {
        QMetaObject::invokeMethod(
            this, [this, outcome] { downloadFinished(outcome); }, Qt::QueuedConnection);
    };
    m_downloader->start(wireFormOfPlainUrl(api::updatePackageUrl(m_platform.deployment())),
                        m_options.program.folder / downloadingPackageName(), std::move(events),
                        m_options.downloadTimeouts);
    m_progressTimer->start();
    // Shows the text and the first step at once instead of after the first timer period.
    tick();
}

void UpdateWindow::tick() {
    const int position = progressPosition(m_downloader ? m_downloader->bytesReceived() : 0, m_total);
    // The bar runs one step ahead: no bytes show 1, and 85% rounds to 9 and shows 10. From 95% the
    // position is 10 and the bar stays as it is.
    if (position >= 10) return;
    m_ui->进度条1->setValue(position + 1);
    m_ui->透明标签3->setText(QStringLiteral("更新包正在下载中...请稍后..."));
}

void UpdateWindow::downloadFinished(const DownloadOutcome& outcome) {
    // A queued outcome can still arrive after the window was closed; acting on it would clean up
    // and end the client twice.
    if (m_stage != Stage::downloading) return;
    m_progressTimer->stop();
    if (!outcome.ok) return fail();
    m_ui->进度条1->setValue(10);
    install();
}

void UpdateWindow::install() {
    // Set before the long steps, since closeEvent() refuses to close only in this stage.
    m_stage = Stage::installing;
    m_ui->透明标签3->setText(QStringLiteral("文件正在解压中，请稍后..."));
    const fs::path folder = m_options.program.folder;
    const fs::path package = folder / packageName();
    std::error_code ec;
    fs::rename(folder / downloadingPackageName(), package, ec);
    if (ec) return fail();

    const std::string signatureFile =
        gui::runResponsive([url = api::updateSignatureUrl(m_platform.deployment()),
                            timeouts = m_options.requestTimeouts] { return ApiClient().fetch(url, timeouts); });
    const bool unpacked = gui::runResponsive([&] {
        // The version file is unsigned: only the signed version can tell a rollback.
        const auto signedVersion = verifyPackage(package, signatureFile, m_platform.deployment().updatePublicKey);
        // Order matters: signature, then version, then unpacking. Nothing from the package is
        // written to the program folder until the first two have passed.
        if (!signedVersion ||
            !packageVersionAccepted(*signedVersion, m_options.offeredVersion, m_platform.deployment().clientVersion)) {
            return false;
        }
        // A package without the executable would leave no client to start.
        return extractZipSafely(package, folder, m_options.program.executableName).ok;
    });
    // Done on success too, so the package does not stay in the program folder.
    removePackage();
    if (!unpacked) return fail();

    m_ui->透明标签3->setText(QStringLiteral("更新完成"));
    gui::runResponsive([clock = &m_clock] { clock->pause(kAfterInstall, {}); });
    // Once the file is gone, further rounds do nothing. An error stays in ec and does not keep the
    // new client from starting.
    for (int i = 0; i < kDeleteAttempts; ++i) fs::remove(m_options.program.movedAside(), ec);

    const fs::path executable = m_options.program.executable();
    // A package made where files carry no permission bits still has to start.
    fs::permissions(executable, fs::perms::owner_exec, fs::perm_options::add, ec);
    // The new files are already in place, so a failed start is no failed update: the user is asked
    // to open the program, and the code is still 0.
    if (!desktop::Process::startDetached(QString::fromStdString(executable.string()), m_options.arguments)) {
        gui::Messages::info(this, QStringLiteral("已更新完毕从新打开本程序"));
    }
    endClient(0);
}

void UpdateWindow::fail() {
    // Set first, so closing the window while the message is open does not restore and exit a
    // second time.
    m_stage = Stage::ended;
    m_progressTimer->stop();
    if (m_downloader) m_downloader->cancel();
    // The downloader goes before its file is removed, and the executable is back in place before
    // the message waits for the user.
    m_downloader.reset();
    removePackage();
    startup::restoreExecutable(m_options.program);
    gui::Messages::info(this, QStringLiteral("自动更新失败，请前往官网重新下载"));
    endClient(1);
}

void UpdateWindow::removePackage() {
    // A missing file is no error for fs::remove(), and other errors are dropped, so this can be
    // called at any stage and more than once.
    std::error_code ec;
    fs::remove(m_options.program.folder / downloadingPackageName(), ec);
    fs::remove(m_options.program.folder / packageName(), ec);
}

void UpdateWindow::closeEvent(QCloseEvent* event) {
    // Unpacking is not interrupted halfway; it takes moments.
    if (m_stage == Stage::installing) return event->ignore();
    // This includes idle: the executable was moved aside before the window existed, so closing
    // before begin() must restore it as well.
    if (m_stage != Stage::ended) {
        m_stage = Stage::ended;
        m_progressTimer->stop();
        m_downloader.reset();  // cancels and waits for the download thread
        removePackage();
        startup::restoreExecutable(m_options.program);
        endClient(0);
    }
    event->accept();
}

void UpdateWindow::endClient(int code) {
    m_stage = Stage::ended;
    // Under a test's exit hook the process goes on and this window stays ended.
    desktop::Process::exitNow(code);
}

}  // namespace velquin::update
