// Every request-sending operation of the client through every fault mode of the simulator, on real
// widgets over real HTTP(S). A cell holds when the operation neither crashes nor waits past its
// time-outs, its window goes on serving events while it waits and takes input afterwards, and the
// outcome is the one specified for the reply the fault leaves: an empty reply for a failed exchange
// (refused, reset, stalled, too large), the text itself for the others. The first column runs the
// operation without a fault, so that every other outcome is seen to differ from the good one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "account/ChangePasswordWindow.h"
#include "account/DeveloperWithdrawWindow.h"
#include "account/ProfileWindow.h"
#include "account/RechargeWindow.h"
#include "account/SecuritySettingsWindow.h"
#include "app/ClientFlow.h"
#include "app/FirstRunWindow.h"
#include "base/Text.h"
#include "catalogue/ApplyProjectWindow.h"
#include "catalogue/CataloguePage.h"
#include "core/CredentialSeal.h"
#include "core/Reachability.h"
#include "core/ReceiveRules.h"
#include "core/RememberedLogin.h"
#include "core/Segment.h"
#include "core/SendRules.h"
#include "desks/ProjectChooser.h"
#include "desktop/Process.h"
#include "docking/DockingPage.h"
#include "docking/PublicDockingPage.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "login/LoginWindow.h"
#include "login/RegisterWindow.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/StatusParts.h"
#include "platform/HttpTransport.h"
#include "platform/Signature.h"
#include "platform/ZipWrite.h"
#include "reception/NumberList.h"
#include "reception/NumberTableModel.h"
#include "reception/ReceiveDesk.h"
#include "reception/ReceivePage.h"
#include "records/PagedRecordsPage.h"
#include "records/WholeRecordsPage.h"
#include "sending/SendDesk.h"
#include "sending/SendPage.h"
#include "support/FakeClock.h"
#include "support/NativeProcess.h"
#include "support/SignedInAccount.h"
#include "support/SimulatorProcess.h"
#include "support/TabControls.h"
#include "support/TestSupport.h"
#include "update/UpdateWindow.h"

namespace velquin::test {

using namespace velquin::account;
using namespace velquin::app;
using namespace velquin::catalogue;
using namespace velquin::login;
using namespace velquin::mainwindow;
using namespace velquin::update;
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using gui::Messages;
using reception::NumberCommand;
using reception::ReceivePage;
using sim::Fault;

// The operations whose time-outs can be set from outside (StartupOptions, and through them the
// registration and update windows) run with these, so that a stall costs about a second.
constexpr auto kShortRequest = 250ms;
const DownloadTimeouts kShortDownload{1000ms, 1000ms};

// Names the time-outs an operation runs under. The value reaches just Harness::budget(), and there
// it matters only when fullTimeouts() holds; it tells how long the harness waits and does not
// change how long the client does.
enum class Timeouts {
    injected,  // the short ones above
    platform,  // 15 s a phase in the code
    segment,   // 5 s a phase in the code
    sendSms,   // 5 s a phase in the code (fdx_tj)
};

// The other operations' phases are cut to this for the whole program (HttpTransport::limitPhases),
// so that a stall cell ends in a few seconds.
constexpr auto kLimitedPhase = 1000ms;

// Set to run every cell with the time-outs the code asks for (a stall cell then takes 20 s or more).
bool fullTimeouts() {
    // Presence alone counts: the variable set to an empty text or to 0 still turns the full
    // time-outs on.
    return std::getenv("VELQUIN_FAULTS_FULL_TIMEOUTS") != nullptr;
}

// Column 0 is the run without a fault, so fault i of sim::kAllFaults sits in column i + 1.
// outcomes() fills eight columns, which fits seven faults. With an eighth fault the array would
// grow and its last entry would be a null pointer without a compile error; with six, outcomes()
// would not compile.
constexpr std::size_t kColumns = 1 + sim::kAllFaults.size();
using Outcomes = std::array<const char*, kColumns>;  // no fault, then sim::kAllFaults in order

// These two must read exactly as boxes() prints such a box, since the table compares whole texts.
// The longer entries of the table spell the same words out, as in "box reply, row unchanged".
constexpr const char* kEmptyBox = "box \"\"";
constexpr const char* kReplyBox = "box reply";

// What an operation does with no fault, after a failed exchange, with the HTML page or the bad GBK,
// and with the separators.
constexpr Outcomes outcomes(const char* good, const char* failed, const char* text, const char* separators) {
    // The places follow the order of sim::kAllFaults: four faults that leave a failed exchange,
    // then two that deliver a text, then the separators. Reordering the simulator's list without
    // this line would compare cells with the wrong expectation.
    return {good, failed, failed, failed, failed, text, text, separators};
}
// For operations that end the same way whatever the reply. Such a row cannot tell a good reply
// from a faulted one by its outcome, so there the checks that the request was sent and that the
// window kept working carry the weight.
constexpr Outcomes always(const char* outcome) {
    return outcomes(outcome, outcome, outcome, outcome);
}

// Gives the index into Operation::expected. No fault gives 0 and the first fault of
// sim::kAllFaults gives 1.
std::size_t columnOf(std::optional<Fault> fault) {
    if (!fault) return 0;
    for (std::size_t i = 0; i < sim::kAllFaults.size(); ++i)
        if (sim::kAllFaults[i] == *fault) return i + 1;
    // Not reached by the cells of this matrix, as allCells() takes its faults from the same list.
    return 0;
}

// ---- servers shared by every cell ---------------------------------------------------------------

struct Servers {
    // Declared before sim and therefore destroyed after it, because the simulator is given a
    // folder inside it as its update directory.
    TempDir dir;
    std::unique_ptr<SimulatorProcess> sim;
    SigningKeys keys;

    fs::path hostDir() const { return dir.path() / "host"; }
};
// Set by SetUpTestSuite() and reset by TearDownTestSuite(). The harness and the operations use it
// without a null check, so they may run only between the two.
Servers* g_servers = nullptr;

// A reply of 50 MB must be a failed exchange, or it reaches the operations as text.
bool transportCapsReplies() {
    // The static makes the probe run once per program, on the first call; later calls return the
    // stored answer. It sets and clears a fault of its own, so it must not be called while a
    // harness has one armed. The test body calls it after the harness is gone.
    static const bool capped = [] {
        g_servers->sim->setFault("yh_gx", Fault::hugeBody, 1);
        const auto url = "http://127.0.0.1:" + std::to_string(g_servers->sim->ports().user) +
                         "/yh_gx/username=demo01&password=demo123456";
        // A body of any size below the full one passes, so both an empty reply and a shortened one
        // count as capped.
        const bool small = HttpTransport().get(url).body.size() < sim::kHugeBodyBytes;
        // Cleared before the answer is returned, so that the probe's fault cannot reach the next
        // request for yh_gx.
        g_servers->sim->clearFaults();
        return small;
    }();
    return capped;
}

// ---- one cell ------------------------------------------------------------------------------------

struct Operation;

// The client's surroundings for one cell, and the checks every operation shares.
class Harness final {
public:
    Harness(const Operation& op, std::optional<Fault> fault);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // The simulator is shared by the whole suite, so what one cell changes in it stays until the
    // next harness resets it.
    SimulatorProcess& sim() const { return *g_servers->sim; }
    fs::path program() const { return m_dir.path() / "program"; }
    fs::path settingsRoot() const { return m_dir.path() / "settings"; }
    // Passes the short time-outs to the windows that accept options. The program path lies in the
    // cell's own folder, so an update replaces the dummy file written by the constructor and not
    // the running test program.
    StartupOptions startupOptions() const {
        return {{program(), "velquin"},
                {QStringLiteral("--config"), QStringLiteral("client.ini")},
                HttpTimeouts::all(kShortRequest),
                kShortDownload};
    }
    // Call this before any page or window is built, because they are handed *signedIn.clock at
    // construction and would go on with the earlier clock. Both members are replaced together, so
    // that the harness advances the same clock the client pauses on.
    void useManualClock() {
        clock = std::make_shared<FakeClock>(LocalDateTime{2026, 3, 14, 9, 30, 0}, FakeClock::Pauses::manual);
        signedIn.clock = clock;
    }

    // Windows live until the faults are cleared, so that no stalled request outlives the cell.
    template <class W>
    W& keep(std::unique_ptr<W> window) {
        // The reference is taken before the move, as window is null afterwards. It stays valid
        // until the harness is destroyed, and that is why operations may return pages and tabs
        // that merely point into a kept window.
        W& kept = *window;
        m_kept.push_back(std::move(window));
        return kept;
    }

    // The fault goes on (until the cell ends); what is sent from now on counts as the operation's.
    void arm();
    // A window handler: armed, with an event queued that the window must serve while the handler
    // waits for its request, and a watchdog at the operation's time-outs.
    void handle(const std::function<void()>& trigger);
    // A worker's result, waited for within the operation's time-outs; pump moves the manual clock on.
    void waitUntil(const std::function<bool()>& done, bool pump = false);
    // A control added to window takes typed text.
    void expectInput(QWidget* window);

    // Whether the operation's own method has been sent since arm(). Worker cells wait for it, and
    // the test body checks it for each cell.
    bool asked() const;
    // The information boxes shown since arm(): box "" for an empty one, box reply for the fault's text.
    std::string boxes() const;
    // The fault's reply text as a window shows it; null for faults that leave an empty reply.
    QString replyText() const;

    // An empty list means the operation kept its time-outs and its window stayed usable. The test
    // body compares it separately from the outcome, so a late but correct result still fails.
    const std::vector<std::string>& problems() const { return m_problems; }

    // Just the update cells start a ClientFlow from it; the other operations use signedIn.
    Config config;  // what ClientFlow starts from; signedIn was built from it
    SignedInAccount signedIn;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    // The codes the client asked to exit with. The exit hook records them in place of ending the
    // test program.
    std::vector<int> exitCodes;
    // The programs the client asked to start. The start hook records the path and reports success
    // without starting anything.
    QStringList started;

private:
    std::chrono::milliseconds budget() const;
    void overran();

    // Held by reference, so the operation must outlive the harness; those of the matrix live in
    // the static table kOperations.
    const Operation& m_op;
    // Empty in the first column, where arm() then sets no fault but still takes its marks.
    std::optional<Fault> m_fault;
    TempDir m_dir;
    // Held as QObject so that windows of different types fit one list; the virtual destructor of
    // QObject deletes each as its real type.
    std::vector<std::unique_ptr<QObject>> m_kept;
    std::vector<std::string> m_problems;
    // The length of the request log at arm(). Requests sent while the cell was being prepared lie
    // before it and do not count as the operation's.
    std::size_t m_logMark = 0;
    // The same mark for the lookup service, which keeps a list of its own.
    std::size_t m_lookupMark = 0;
};

// One row of the matrix. run prepares its windows, arms the fault through arm() or handle(),
// performs the step and returns the outcome as text. One function can serve two rows that differ
// in the method at fault: settingsTrial() and update() do so.
struct Operation {
    const char* id;      // in the test's name
    const char* title;   // in the matrix
    const char* method;  // the method that gets the fault; "segment" for the lookup service
    Timeouts timeouts;
    bool throughTransport;  // its reply passes the transport's size cap (the package download does not)
    // Returns what the user would see, built with facts(), to be compared word for word with
    // expected. A preparation that fails returns a text found in no column, such as "no menu", so
    // the cell fails with the reason.
    std::string (*run)(Harness&);
    // Indexed by columnOf(); column 0 holds the good outcome.
    Outcomes expected;
};

// Puts the shared simulator back to its start, then gives the client a folder, a configuration and
// a signed-in demo account. The fault is only remembered here, so that the sign-in and the
// preparation of the cell run undisturbed until arm().
Harness::Harness(const Operation& op, std::optional<Fault> fault) : m_op(op), m_fault(fault) {
    // The reset comes before signInAsDemo(), because state left by the cell before, such as held
    // numbers or charged messages, would otherwise be part of this one.
    sim().reset();
    sim().clearSegmentFault();
    sim().clearSegmentLookups();
    fs::create_directories(program());
    // The update cells tell a replaced program from a restored one by this content; "new
    // executable" is what the package holds.
    writeFile(program() / "velquin", "old executable");
    fs::permissions(program() / "velquin", fs::perms(0755));
    // The folder is shared by the suite and some cells write 8.17 into this file, so each cell
    // starts by writing 8.16 again. With it, start-up goes on to the login window and offers no
    // update.
    writeFile(g_servers->hostDir() / "yh.txt", gbk("版本号:8.16\r\n"));

    config.serverAddress = "127.0.0.1";
    config.ports = sim().ports();
    config.updateHost = "127.0.0.1:" + std::to_string(sim().updatePort());
    config.updatePublicKey = g_servers->keys.publicKey;
    config.serviceQq = "800012345";
    config.settingsRoot = settingsRoot().string();
    config.segmentHost = sim().segmentHost();
    config.segmentCaFile = sim().segmentCaFile().string();
    config.databasePort = 1;  // nothing listens there: no template database, silently
    signedIn.deployment = Deployment::fromConfig(config);
    signedIn.signInAsDemo(sim().ports());
    // The account must use the harness's clock, since the pages take theirs from signedIn.
    signedIn.clock = clock;

    // Answers yes to each question or box, so that no cell waits for a person. Messages::shown()
    // still keeps them for boxes().
    Messages::setAnswerer([](const gui::ShownMessage&) { return true; });
    // The hooks belong to the whole program and capture this, so the destructor has to take them
    // out again.
    desktop::Process::setExitHook([this](int code) { exitCodes.push_back(code); });
    desktop::Process::setStartHook([this](const QString& program, const QStringList&) {
        started.push_back(program);
        return true;
    });
}

// The order matters. Clearing the faults first ends a stalled request, so that a window that waits
// for its worker can be destroyed; then the windows go, the newest first, which a plain vector
// destructor would not promise.
Harness::~Harness() {
    sim().clearFaults();
    sim().clearSegmentFault();
    while (!m_kept.empty()) m_kept.pop_back();
    // The answerer and the hooks stay in place while the windows are destroyed, so that a late
    // box, exit or start still lands in the harness, and are removed before the captured object is
    // gone.
    Messages::setAnswerer({});
    desktop::Process::setExitHook({});
    desktop::Process::setStartHook({});
}

// How long one operation may take: four phases at their limit plus 10 s for a slow machine. In the
// usual run that is 4 x 1 s + 10 s = 14 s, whatever the operation's kind.
std::chrono::milliseconds Harness::budget() const {
    const auto margin = 10s;
    if (!fullTimeouts()) return 4 * kLimitedPhase + margin;
    switch (m_op.timeouts) {
        case Timeouts::injected:
            // The injected time-outs are the same in both modes and cost about a second, so the
            // margin alone covers them.
            return margin;
        case Timeouts::platform:
            // 4 x 15 s + 10 s = 70 s.
            return 4 * 15s + margin;
        case Timeouts::segment:
        case Timeouts::sendSms:
            // 4 x 5 s + 10 s = 30 s.
            return 4 * 5s + margin;
    }
    // Reached only by a value outside the enumeration; it gives the function a result on that path
    // too.
    return margin;
}

// Called by the watchdog of handle() and by waitUntil() when the budget is spent. The recorded
// problem fails the cell even if the operation, freed from its fault, then reaches the expected
// outcome.
void Harness::overran() {
    m_problems.push_back("outlived its time-outs");
    sim().clearFaults();  // ends a stall, so that the operation can finish and the cell can end
    sim().clearSegmentFault();
}

// Ends the preparation of a cell. Call it right before the tested step: requests and boxes from
// before it no longer count, and the fault stays on until the harness is destroyed or overran()
// clears it.
void Harness::arm() {
    if (m_fault) {
        // The lookup service is a server of its own with its own fault switch, so "segment" is a
        // marker here and not a method name of the platform.
        if (std::string_view(m_op.method) == "segment") {
            sim().setSegmentFault(*m_fault);
        } else {
            sim().setFault(m_op.method, *m_fault);
        }
    }
    m_logMark = sim().requests().size();
    m_lookupMark = sim().segmentLookups().size();
    // Drops boxes shown during the preparation, which boxes() would otherwise report as part of
    // the outcome.
    Messages::shown().clear();
}

// For operations that send their request inside the handler and return when it is over. Those that
// hand the request to a worker return at once and need arm() with waitUntil() instead.
void Harness::handle(const std::function<void()>& trigger) {
    arm();
    bool served = false;
    QObject context;
    // The event is queued before the trigger, so it can run only if the handler turns an event
    // loop while it waits. When context is destroyed, Qt drops an event still pending for it, so
    // the lambda cannot write to served after this function has ended.
    QMetaObject::invokeMethod(
        &context, [&served] { served = true; }, Qt::QueuedConnection);
    // The watchdog needs that same event loop. A handler that blocks without one cannot be cut
    // short by it, and is reported by the check of served below.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [this] { overran(); });
    watchdog.start(budget());
    trigger();
    watchdog.stop();
    // Checked directly after the trigger: turning the event loop in between would deliver the
    // queued event and hide a handler that had frozen its window.
    if (!served) m_problems.push_back("the window served no event while the handler waited");
}

// Turns the event loop until done() holds, so that results a worker posts to the window are
// delivered meanwhile. An overrun is recorded as a problem and not thrown, so the operation still
// goes on to read its outcome.
void Harness::waitUntil(const std::function<bool()>& done, bool pump) {
    const auto step = [&] {
        if (done()) return true;
        // Under the manual clock a worker's pause ends only when the clock is moved. Each
        // unsuccessful check moves it 100 ms, so a pause of 5000 ms takes 50 checks and not 5 s of
        // real time.
        if (pump) clock->advance(100ms);
        return false;
    };
    if (QTest::qWaitFor(step, static_cast<int>(budget().count()))) return;
    overran();
    // With the fault cleared the operation gets 10 s more to end, so that the following code reads
    // a settled window where possible.
    if (!QTest::qWaitFor(step, 10000)) m_problems.push_back("did not end even with its fault cleared");
}

// Types into a probe placed inside the window. A window left disabled after its request disables
// its children too, so the probe stays empty and the problem is recorded. The probe is deleted on
// return and leaves the window as it was.
void Harness::expectInput(QWidget* window) {
    auto probe = std::make_unique<QLineEdit>(window);
    probe->setGeometry(0, 0, 40, 20);
    probe->show();
    QTest::keyClicks(probe.get(), QStringLiteral("ok"));
    if (probe->text() != QStringLiteral("ok")) m_problems.push_back("the window took no input afterwards");
}

// Looks at the log from the mark on, so a request of the same method sent during the preparation
// is ignored. Before arm() the marks are 0 and the whole log would count.
bool Harness::asked() const {
    if (std::string_view(m_op.method) == "segment") return sim().segmentLookups().size() > m_lookupMark;
    const auto log = sim().requests();
    for (std::size_t i = m_logMark; i < log.size(); ++i)
        if (log[i].method == m_op.method) return true;
    return false;
}

QString Harness::replyText() const {
    if (!m_fault) return {};
    // Built here at the size the simulator sends, so that a huge reply shown in a box is printed
    // as "box reply" and a failing cell does not print 50 MB.
    if (*m_fault == Fault::hugeBody) return QString(static_cast<qsizetype>(sim::kHugeBodyBytes), QLatin1Char('x'));
    const std::string body = sim::faultBody(*m_fault);
    // An empty body becomes a null string, which callers test with isNull(): no window text may
    // count as the reply of a fault that leaves none.
    return body.empty() ? QString() : gui::fromGbk(body);
}

// Boxes are listed in the order shown, so an empty one followed by the fault's text gives: box "",
// box reply.
std::string Harness::boxes() const {
    const QString reply = replyText();
    std::string out;
    for (const auto& m : Messages::shown()) {
        if (m.question) continue;  // a confirmation belongs to the operation, not to its outcome
        if (!out.empty()) out += ", ";
        // Tested before the comparison with the reply, so that an empty box always reads the same
        // whatever the fault.
        if (m.text.isEmpty()) {
            out += kEmptyBox;
        } else if (!reply.isNull() && m.text == reply) {
            out += kReplyBox;
        } else {
            // Any other text is spelled out, so the table can name the expected message and a
            // mismatch shows what the user saw.
            out += "box \"" + m.text.toStdString() + "\"";
        }
    }
    return out;
}

// Facts joined in order; "nothing" when there are none.
std::string facts(std::initializer_list<std::string> all) {
    std::string out;
    for (const std::string& fact : all) {
        // Callers pass an empty text for a fact that does not hold, and it leaves no comma behind:
        // an empty text and "closed" give "closed".
        if (fact.empty()) continue;
        if (!out.empty()) out += ", ";
        out += fact;
    }
    return out.empty() ? "nothing" : out;
}

// Finds a control by its object name, given in UTF-8. The check is an EXPECT because googletest's
// fatal assertions cannot be used in a function that returns a value; the streamed name tells
// which control was missing.
template <class W>
W* child(QWidget* window, const char* utf8Name) {
    W* w = window->findChild<W*>(QString::fromUtf8(utf8Name));
    EXPECT_NE(w, nullptr) << utf8Name;
    return w;
}

// ---- sign-in and registration --------------------------------------------------------------------

LoginWindow& startedLogin(Harness& h) {
    // Brings the login window through start-up before anything is armed, so that the fault meets
    // the request of the later step. The announced version is still 8.16 here, hence the expected
    // result "ready".
    auto& login =
        h.keep(std::make_unique<LoginWindow>(h.signedIn.platform, h.signedIn.account, *h.clock, h.startupOptions()));
    login.show();
    EXPECT_EQ(login.runStartup(), LoginWindow::StartupResult::ready);
    return login;
}

// Turns the result into the words the table uses.
std::string startupResult(LoginWindow::StartupResult result) {
    switch (result) {
        case LoginWindow::StartupResult::ready:
            return "ready";
        case LoginWindow::StartupResult::updating:
            return "update offered";
    }
    return {};
}

std::string versionCheck(Harness& h) {
    // Announces a newer version, so that a good reply ends in "update offered". With the usual
    // 8.16 the good outcome would be "ready", the same as that of a lost reply.
    writeFile(g_servers->hostDir() / "yh.txt", gbk("版本号:8.17\r\n"));
    auto& login =
        h.keep(std::make_unique<LoginWindow>(h.signedIn.platform, h.signedIn.account, *h.clock, h.startupOptions()));
    login.show();
    LoginWindow::StartupResult result{};
    h.handle([&] { result = login.runStartup(); });
    // Input is tried only when start-up goes on to the login window, not when it hands over to the
    // update.
    if (result == LoginWindow::StartupResult::ready) h.expectInput(&login);
    return facts({h.boxes(), startupResult(result)});
}

std::string silentSign(Harness& h) {
    // A login is stored before the window is built, sealed with the key file of the same settings
    // folder, so that start-up finds it and sends the sign request by itself.
    Settings settings;
    prepareSettingsStore(settings, h.settingsRoot());
    rememberLogin(settings, h.settingsRoot(), CredentialSeal(sealKeyFile(h.settingsRoot())), {"demo01", "demo123456"});
    auto& login =
        h.keep(std::make_unique<LoginWindow>(h.signedIn.platform, h.signedIn.account, *h.clock, h.startupOptions()));
    login.show();
    LoginWindow::StartupResult result{};
    h.handle([&] { result = login.runStartup(); });
    h.expectInput(&login);
    // Start-up ends in "ready" with a good and with a faulted reply alike, so the service number
    // taken into the account is what tells the columns apart.
    return facts({h.boxes(), startupResult(result),
                  h.signedIn.account.serviceQq.empty() ? "no service QQ" : "service QQ learnt"});
}

std::string signIn(Harness& h) {
    LoginWindow& login = startedLogin(h);
    // The spy is in place before the click, as the signal can come while handle() is still inside
    // the handler.
    QSignalSpy signedIn(&login, &LoginWindow::signedIn);
    child<QLineEdit>(&login, "编辑框_用户名")->setText(QStringLiteral("demo01"));
    child<QLineEdit>(&login, "编辑框_密码")->setText(QStringLiteral("demo123456"));
    h.handle([&] { child<QPushButton>(&login, "按钮1")->click(); });
    h.expectInput(&login);
    return facts({h.boxes(), signedIn.isEmpty() ? "" : "signed in"});
}

std::string registration(Harness& h) {
    LoginWindow& login = startedLogin(h);
    child<QPushButton>(&login, "按钮_注册账户")->click();
    // A guarded pointer, because the window may be deleted when a successful registration closes
    // it; the pointer then turns null and does not dangle.
    QPointer<RegisterWindow> window = login.findChild<RegisterWindow*>();
    if (!window) return "no registration window";
    const std::pair<const char*, QString> form[] = {
        {"编辑框_用户名", QStringLiteral("newuser01")},  {"编辑框_密码", QStringLiteral("secret12")},
        {"编辑框_确认密码", QStringLiteral("secret12")}, {"编辑框_联系QQ", QStringLiteral("12345")},
        {"编辑框_真实姓名", QStringLiteral("张三")},     {"编辑框_支付宝", QStringLiteral("zs@example.com")},
        {"编辑框_安全答案", QStringLiteral("蓝色")},
    };
    for (const auto& [name, text] : form) child<QLineEdit>(window, name)->setText(text);
    h.handle([&] { child<QPushButton>(window, "按钮_注册")->click(); });
    const bool open = window && window->isVisible();
    // After a success the registration window is gone, so the login window behind it has to take
    // the input.
    h.expectInput(open ? static_cast<QWidget*>(window) : &login);
    return facts({h.boxes(), open ? "" : "closed"});
}

// The settings window tries both hosts before it saves; the user answers Yes to saving even so.
std::string settingsTrial(Harness& h) {
    // Serves two rows of the table: one puts the fault on the server's sign request, the other on
    // the update host's yh.txt. Both notes are therefore read in each cell, and a note on the
    // wrong host shows up in the outcome.
    auto& window = h.keep(std::make_unique<FirstRunWindow>(h.program() / "velquin.ini"));
    // Replaces the trial by the same call with the short time-outs, so that a stalled host costs
    // about a second.
    window.setHostTrial([](const Config& config) { return tryHosts(config, HttpTimeouts::all(kShortRequest)); });
    window.show();
    child<QLineEdit>(&window, "server/address")->setText(QStringLiteral("127.0.0.1"));
    child<QLineEdit>(&window, "update/host")->setText(QString::fromStdString(h.config.updateHost));
    child<QLineEdit>(&window, "server/account_port")->setText(QString::number(h.config.ports.account));
    h.handle([&] { child<QPushButton>(&window, "save")->click(); });
    const auto noted = [&window](const char* box) {
        // isVisibleTo() tells whether the note would show if the window did. The window may
        // already be closed after saving, and isVisible() would then be false for any note.
        return window.findChild<QLabel*>(QString::fromLatin1(box) + QStringLiteral("/problem"))->isVisibleTo(&window);
    };
    if (window.isVisible()) h.expectInput(&window);
    return facts({h.boxes(), noted("server/address") ? "server noted" : "",
                  noted("update/host") ? "update host noted" : "", window.written() ? "saved" : ""});
}

// ---- main window ---------------------------------------------------------------------------------

std::string balanceRefresh(Harness& h) {
    h.useManualClock();
    // Start values that the server's reply is expected to differ from, so that an untouched status
    // bar can be told from an updated one.
    h.signedIn.account.balance = "0.01";
    h.signedIn.account.withdrawable = "0.02";
    // Armed before the window exists, because its first activation already starts the refresh.
    h.arm();
    auto& window = h.keep(std::make_unique<MainWindow>(h.signedIn.platform, *h.signedIn.clock, PageList{}));
    window.show();
    // The refresh is over once its request was logged and one wait is pending on the clock. The
    // clock is not pumped, so the pause after this round does not end and no further request can
    // change the result.
    h.waitUntil([&] { return window.firstActivationDone() && h.asked() && h.clock->waiting() == 1; });
    h.expectInput(&window);
    const QString balance = window.statusParts()->part(1);
    const QString withdrawable = window.statusParts()->part(2);
    // Three outcomes are told apart: both fields as before, both emptied, and anything else. The
    // separators empty them, since that reply splits into fields without content.
    if (balance == QStringLiteral("余额:0.01") && withdrawable == QStringLiteral("可提现:0.02"))
        return facts({h.boxes(), "status bar unchanged"});
    if (balance == QStringLiteral("余额:") && withdrawable == QStringLiteral("可提现:"))
        return facts({h.boxes(), "balance emptied"});
    return facts({h.boxes(), "balance updated"});
}

// ---- receive tab ---------------------------------------------------------------------------------

const char* const kProjectItem = "[1001]短信项目 - {价格}：0.50";

// A view of the tab that owns nothing: the harness keeps the window and the window owns the page.
// controls is initialised from page, so page has to stay declared before it.
struct ReceiveTab {
    QWidget* window;
    ReceivePage* page;
    test::ReceiveTabControls controls{page};
    const test::ReceiveTabControls& c() const { return controls; }
    reception::NumberList& list() const { return *c().list; }
    reception::NumberTableModel& rows() const { return page->desk().rows(); }
    // The command's value is used as the index of its menu entry, so the enumeration and the menu
    // must keep the same order.
    QAction* command(NumberCommand which) const { return c().menu->actions().at(static_cast<int>(which)); }
};

ReceiveTab receiveTab(Harness& h) {
    auto& window = h.keep(std::make_unique<QWidget>());
    window.resize(931, 616);
    auto* page = new ReceivePage(h.signedIn.platform, *h.signedIn.clock, false, nullptr, &window);
    page->setGeometry(0, 80, 920, 512);
    page->setStartValues();
    // The one listed project has number 1001, the one poolNumber() holds numbers under. It also
    // serves the loader cell: still finding this item there means the list was left alone.
    test::ReceiveTabControls(page).projects->addItem(QString::fromUtf8(kProjectItem));
    window.show();
    return {&window, page};
}

// A pooled number nobody holds; with hold, demo01 holds it under project 1001 from now on.
std::string poolNumber(Harness& h, bool hold) {
    // Works on a snapshot of the simulator's state and takes the first number nobody holds. If all
    // are held the result is empty.
    const auto state = h.sim().state();
    for (const auto& n : state.numbers) {
        if (state.held.count(n.phone)) continue;
        // Holding the number on the server as well makes a later release or blacklisting a request
        // the server can accept.
        if (hold) h.sim().hold(n.phone, "demo01", 1001);
        return n.phone;
    }
    return {};
}

// One listed number, held under the project, taken just now.
std::string listHeldNumber(Harness& h, const ReceiveTab& tab) {
    // The server and the list must agree: the number is held under 1001 there and listed under
    // 1001 here. The take time comes from the harness's clock, so a cell with a manual clock has
    // to set it before this call.
    const std::string phone = poolNumber(h, true);
    tab.page->desk().appendTaken("COM1 " + phone + "\r\n", phone, formatTakeTime(h.clock->now()), "1001");
    return phone;
}

// The rows after a take: whether the number listed before is gone, and how many were taken.
std::string takeResult(const ReceiveTab& tab, const std::string& listedBefore) {
    // Sorts the rows by number: the one listed before counts as kept, any other as taken. If the
    // old row is gone and one new one is there, the result is "list released, 1 taken".
    int taken = 0;
    bool before = false;
    for (int row = 0; row < tab.rows().count(); ++row) {
        if (tab.rows().cell(row, reception::colNumber) == listedBefore) {
            before = true;
        } else {
            ++taken;
        }
    }
    return facts({listedBefore.empty() ? ""
                  : before             ? "listed row kept"
                                       : "list released",
                  taken ? std::to_string(taken) + " taken" : ""});
}

bool takeFinished(const ReceiveTab& tab) {
    // Both conditions are needed before the rows are read: the worker has ended, and the tab has
    // given its button back.
    return !tab.page->desk().takeRunning() && tab.c().take->isEnabled();
}

std::string batchRelease(Harness& h) {
    const ReceiveTab tab = receiveTab(h);
    // With a number already listed, the take first releases it, and that yh_sf request gets the
    // fault. The table shows the rule: after a failed exchange the row stays and nothing is taken,
    // while a text reply lets the take go on.
    const std::string listed = listHeldNumber(h, tab);
    tab.c().count->setText(QStringLiteral("1"));
    // The click returns at once and the worker sends the request, so this is arm() with
    // waitUntil() and not handle().
    h.arm();
    tab.c().take->click();
    h.waitUntil([&] { return h.asked() && takeFinished(tab); });
    h.expectInput(tab.window);
    return facts({h.boxes(), takeResult(tab, listed)});
}

std::string batchTake(Harness& h) {
    // The list starts empty, so there is nothing to release and the fault falls on the take
    // itself.
    const ReceiveTab tab = receiveTab(h);
    tab.c().count->setText(QStringLiteral("1"));
    h.arm();
    tab.c().take->click();
    h.waitUntil([&] { return h.asked() && takeFinished(tab); });
    h.expectInput(tab.window);
    const std::string rows = takeResult(tab, {});
    // takeResult() says "nothing" when no row is there. It is turned back into an empty text, or
    // the outcome would read "box reply, nothing".
    return facts({h.boxes(), rows == "nothing" ? "" : rows});
}

std::string specifiedTake(Harness& h) {
    const ReceiveTab tab = receiveTab(h);
    // The number is free on the server, so that the good column can take it.
    tab.c().specified->setText(QString::fromStdString(poolNumber(h, false)));
    h.handle([&] { tab.c().takeSpecified->click(); });
    h.expectInput(tab.window);
    const std::string rows = takeResult(tab, {});
    return facts({h.boxes(), rows == "nothing" ? "" : rows});
}

std::string pollStatus(Harness& h, const ReceiveTab& tab) {
    // The cell holds GBK bytes and is converted, so that it can be compared with the reply as a
    // window shows it.
    const QString status = gui::fromGbk(tab.rows().cell(0, reception::colStatus));
    if (status == gui::fromGbk(waitingStatus())) return "status waiting";
    if (status.isEmpty()) return "status emptied";
    if (!h.replyText().isNull() && status == h.replyText()) return "status reply";
    // No column expects this form; it shows the unexpected status in the failure.
    return "status \"" + status.toStdString() + "\"";
}

std::string codePolling(Harness& h) {
    // The manual clock comes first, as the page takes its clock when it is built and the held
    // number its take time.
    h.useManualClock();
    const ReceiveTab tab = receiveTab(h);
    listHeldNumber(h, tab);
    h.arm();
    tab.page->desk().startCodePolling();
    // The row passes through readingStatus() on its way, so the wait ends only when the request
    // was sent and the row shows something else. The simulator never delivers a code in this
    // suite, so the good outcome is a number that goes on waiting.
    h.waitUntil([&] { return h.asked() && tab.rows().cell(0, reception::colStatus) != readingStatus(); }, true);
    h.expectInput(tab.window);
    return facts({h.boxes(), pollStatus(h, tab)});
}

std::string locationLookup(Harness& h) {
    h.useManualClock();
    const ReceiveTab tab = receiveTab(h);
    listHeldNumber(h, tab);
    h.arm();
    tab.page->desk().startLocationLookup();
    // A failed lookup fills the cell too, with unknownProvince(), so a non-empty cell ends the
    // wait in each column.
    h.waitUntil([&] { return h.asked() && !tab.rows().cell(0, reception::colLocation).empty(); }, true);
    h.expectInput(tab.window);
    const bool unknown = tab.rows().cell(0, reception::colLocation) == unknownProvince();
    return facts({h.boxes(), unknown ? "province unknown" : "province found"});
}

// Tells a replaced list from an untouched one. A single item is either the given placeholder,
// reported under name, or the item receiveTab() added, reported as "project kept"; other items
// mean that projects were loaded.
std::string comboResult(const ReceiveTab& tab, const std::string& placeholder, const char* name) {
    const QComboBox* combo = tab.c().projects;
    if (combo->count() == 1 && combo->itemText(0) == gui::fromGbk(placeholder)) return name;
    if (combo->count() == 1 && combo->currentText() == QString::fromUtf8(kProjectItem)) return "project kept";
    return combo->count() > 0 ? "projects listed" : "combo empty";
}

std::string favouritesLoad(Harness& h) {
    const ReceiveTab tab = receiveTab(h);
    h.arm();
    tab.c().refresh->click();
    h.waitUntil([&] {
        // The combo is read only after the loader has ended, the list has an item again and the
        // window is enabled. An earlier look could find a list that is still being changed.
        return h.asked() && !tab.page->projectChooser().loading() && tab.c().projects->count() > 0 &&
               tab.window->isEnabled();
    });
    h.expectInput(tab.window);
    return facts({h.boxes(),
                  comboResult(tab, noProjectItem(NumberTab::receive, ProjectSource::favourites), "placeholder only")});
}

std::string projectSearch(Harness& h) {
    const ReceiveTab tab = receiveTab(h);
    tab.c().keyword->setText(QStringLiteral("1001"));
    // Unlike the favourites, the search runs inside its handler, so handle() fits.
    h.handle([&] { tab.c().search->click(); });
    h.expectInput(tab.window);
    return facts(
        {h.boxes(), comboResult(tab, noProjectItem(NumberTab::receive, ProjectSource::search), "no-result item")});
}

std::string listResult(const ReceiveTab& tab) {
    return tab.rows().count() == 0 ? "list emptied" : std::to_string(tab.rows().count()) + " rows left";
}

// One held number is listed and the button for all rows is pressed. The table expects an empty
// list in each column: the rows go whatever the server answers.
std::string allNumbers(Harness& h, bool blacklist) {
    const ReceiveTab tab = receiveTab(h);
    listHeldNumber(h, tab);
    h.handle([&] { (blacklist ? tab.c().blacklistAll : tab.c().releaseAll)->click(); });
    h.expectInput(tab.window);
    return facts({h.boxes(), listResult(tab)});
}
std::string releaseAll(Harness& h) {
    return allNumbers(h, false);
}
std::string blacklistAll(Harness& h) {
    return allNumbers(h, true);
}

std::string oneNumber(Harness& h, NumberCommand command) {
    const ReceiveTab tab = receiveTab(h);
    listHeldNumber(h, tab);
    // The menu command works on the selected row, so a row has to be selected before it is
    // triggered. The action is triggered directly, without opening the menu.
    tab.list().selectRow(0);
    h.handle([&] { tab.command(command)->trigger(); });
    h.expectInput(tab.window);
    // The table expects "row removed" with each fault as well; the send tab behaves differently
    // and keeps its number after a fault.
    return facts({h.boxes(), tab.rows().count() == 0 ? "row removed" : "row kept"});
}
std::string releaseOne(Harness& h) {
    return oneNumber(h, NumberCommand::release);
}
std::string blacklistOne(Harness& h) {
    return oneNumber(h, NumberCommand::blacklist);
}

std::string reuse(Harness& h) {
    const ReceiveTab tab = receiveTab(h);
    listHeldNumber(h, tab);
    // The row is first marked as given up, so that the way back to waiting is visible. A freshly
    // listed row would look the same whether or not the reuse worked.
    tab.rows().setCell(0, reception::colStatus, givenUpStatus());
    tab.list().selectRow(0);
    h.handle([&] { tab.command(NumberCommand::reuse)->trigger(); });
    h.expectInput(tab.window);
    const std::string status = tab.rows().cell(0, reception::colStatus);
    return facts({h.boxes(), status == waitingStatus()   ? "row revived"
                             : status == givenUpStatus() ? "row unchanged"
                                                         : "status " + text::gbkToUtf8(status)});
}

// ---- send tab ------------------------------------------------------------------------------------

const char* const kSendItem = "[1022]青橙外卖注册 - {价格}：0.70 - (发短信)";

// The send tab's counterpart of ReceiveTab, with the same ownership and the same need for page to
// come before controls. It handles one number in a box and not a list.
struct SendTab {
    QWidget* window;
    sending::SendPage* page;
    test::SendTabControls controls{page};
    const test::SendTabControls& c() const { return controls; }
    // Back to GBK bytes, the form the client's own texts have.
    std::string number() const { return gui::toGbk(c().number->text()); }
};

SendTab sendTab(Harness& h) {
    auto& window = h.keep(std::make_unique<QWidget>());
    window.resize(931, 616);
    auto* page = new sending::SendPage(h.signedIn.platform, *h.signedIn.clock, &window);
    page->setGeometry(0, 80, 920, 512);
    page->setStartValues();
    const test::SendTabControls controls(page);
    // A project and a destination number are put in place, so that the handlers do not stop at an
    // empty choice before they send anything.
    controls.projects->addItem(QString::fromUtf8(kSendItem));
    controls.sendNumbers->addItem(QStringLiteral("10690888"));
    window.show();
    return {&window, page};
}

// A number demo01 holds under the send project, shown as taken just now.
std::string holdSendNumber(Harness& h, const SendTab& tab) {
    // Searches by itself because poolNumber() holds under project 1001, while this tab works with
    // 1022, the number in kSendItem.
    std::string phone;
    const auto state = h.sim().state();
    for (const auto& n : state.numbers) {
        if (state.held.count(n.phone)) continue;
        phone = n.phone;
        h.sim().hold(phone, "demo01", 1022, true);
        break;
    }
    tab.c().number->setText(QString::fromStdString(phone));
    // The tab shows the number as just taken, by the same clock the page was given.
    tab.c().takeTime->setText(gui::fromGbk(formatTakeTime(h.clock->now())));
    return phone;
}

std::string sendTake(Harness& h, bool specified) {
    const SendTab tab = sendTab(h);
    if (specified) tab.c().specified->setText(QString::fromStdString(poolNumber(h, false)));
    h.handle([&] { (specified ? tab.c().takeSpecified : tab.c().take)->click(); });
    h.expectInput(tab.window);
    // Both boxes must be filled; a number without its take time does not count as taken.
    const bool taken = !tab.number().empty() && !tab.c().takeTime->text().isEmpty();
    return facts({h.boxes(), taken ? "number taken" : ""});
}
std::string sendTakeOne(Harness& h) {
    return sendTake(h, false);
}
std::string sendTakeSpecified(Harness& h) {
    return sendTake(h, true);
}

std::string sendTakeLocation(Harness& h) {
    const SendTab tab = sendTab(h);
    // One click sends two requests: the take, which succeeds, and the lookup of the new number,
    // which meets the fault. The number is thus there in each column and only its province
    // differs.
    h.handle([&] { tab.c().take->click(); });
    h.expectInput(tab.window);
    const QString location = tab.c().location->text();
    if (location == QStringLiteral("号码归属地: ") + gui::fromGbk(unknownProvince()))
        return facts({h.boxes(), "province unknown"});
    // "no province" stands in no column, so a label that was never written fails the cell.
    return facts({h.boxes(), location.startsWith(QStringLiteral("号码归属地: ")) ? "province found" : "no province"});
}

std::string sendSubmit(Harness& h) {
    const SendTab tab = sendTab(h);
    holdSendNumber(h, tab);
    tab.c().content->setPlainText(QStringLiteral("TD"));
    h.handle([&] { tab.c().submit->click(); });
    h.expectInput(tab.window);
    // The text must stay in its box whether or not the submission was accepted. "content lost" is
    // expected nowhere.
    return facts({h.boxes(), tab.c().content->toPlainText() == QStringLiteral("TD") ? "" : "content lost"});
}

// Here the reply decides: the number is cleared after a good reply and kept, with a box, after any
// fault, as the table lists.
std::string sendRelease(Harness& h, bool blacklist) {
    const SendTab tab = sendTab(h);
    holdSendNumber(h, tab);
    h.handle([&] { (blacklist ? tab.c().blacklist : tab.c().release)->click(); });
    h.expectInput(tab.window);
    return facts({h.boxes(), tab.number().empty() ? "number cleared" : "number kept"});
}
std::string sendReleaseOne(Harness& h) {
    return sendRelease(h, false);
}
std::string sendBlacklistOne(Harness& h) {
    return sendRelease(h, true);
}

std::string sendResultPolling(Harness& h) {
    h.useManualClock();
    const SendTab tab = sendTab(h);
    holdSendNumber(h, tab);
    h.arm();
    tab.page->desk().startResultPolling();
    // The round is over when the worker rests again, seen as one wait on the clock with 5000 ms as
    // the latest pause. The check for a waiting pause comes first, so that back() is not called on
    // a list that is still empty.
    h.waitUntil([&] { return h.asked() && h.clock->waiting() == 1 && h.clock->pauses().back() == 5000ms; }, true);
    h.expectInput(tab.window);
    const QString status = tab.c().status->text();
    // Three known statuses are given short names; any other is spelled out below to show it in a
    // failure.
    if (status == QStringLiteral("没有收到短信")) return facts({h.boxes(), "status waiting"});
    if (status.isEmpty()) return facts({h.boxes(), "status emptied"});
    if (!h.replyText().isNull() && status == h.replyText()) return facts({h.boxes(), "status reply"});
    return facts({h.boxes(), "status \"" + status.toStdString() + "\""});
}

// Serves the favourites and the search, which share one placeholder on this tab. After a failed
// exchange the loader leaves kSendItem in place, while the search shows the placeholder.
std::string sendProjects(const SendTab& tab) {
    const QComboBox* combo = tab.c().projects;
    if (combo->count() == 1 &&
        combo->itemText(0) == gui::fromGbk(noProjectItem(NumberTab::send, ProjectSource::favourites)))
        return "placeholder only";
    if (combo->count() == 1 && combo->currentText() == QString::fromUtf8(kSendItem)) return "project kept";
    return combo->count() > 0 ? "projects listed" : "combo empty";
}

std::string sendFavouritesLoad(Harness& h) {
    const SendTab tab = sendTab(h);
    h.arm();
    tab.c().refresh->click();
    // The loader runs on a worker, so the outcome is read only after it has ended and the window
    // is enabled again.
    h.waitUntil([&] { return h.asked() && !tab.page->projectChooser().loading() && tab.window->isEnabled(); });
    h.expectInput(tab.window);
    return facts({h.boxes(), sendProjects(tab)});
}

std::string sendSearch(Harness& h) {
    const SendTab tab = sendTab(h);
    tab.c().keyword->setText(QStringLiteral("星河"));
    h.handle([&] { tab.c().search->click(); });
    h.expectInput(tab.window);
    return facts({h.boxes(), sendProjects(tab)});
}

// ---- project list and application ----------------------------------------------------------------

struct Catalogue {
    QWidget* window;
    CataloguePage* page;
    int rows() const { return page->model()->rowCount(); }
    template <class W>
    W* control(const char* utf8Name) const {
        return child<W>(page, utf8Name);
    }
    // The context menu of row, as a right click opens it.
    QMenu* menuOf(int row) const {
        // Selects the row, then sends a context-menu event at the middle of its second column. The
        // position is given in the coordinates of the viewport, which receives the event, and once
        // more in those of the screen.
        QTreeView* view = control<QTreeView>("超级列表框_项目列表_收短信");
        view->setCurrentIndex(view->model()->index(row, 1));
        const QPoint at = view->visualRect(view->model()->index(row, 1)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        // The page has one menu for adding and one for removing a favourite, and the visible one
        // is returned. Null means that none opened, which callers turn into "no menu".
        for (QMenu* m : {control<QMenu>("短信收藏项目"), control<QMenu>("取消收藏项目")})
            if (m->isVisible()) return m;
        return nullptr;
    }
};

Catalogue catalogue(Harness& h) {
    auto& window = h.keep(std::make_unique<QWidget>());
    window.resize(931, 616);
    auto* page = new CataloguePage(h.signedIn.platform, &window);
    page->setGeometry(0, 80, 920, 512);
    window.show();
    return {&window, page};
}

std::string listLoad(const Catalogue& list) {
    // A progress bar left behind adds a fact that no column expects, so a bar not hidden after a
    // failure is caught.
    return facts({list.rows() > 0 ? "list filled" : "list empty",
                  list.control<QProgressBar>("进度条1")->isVisible() ? "bar shown" : ""});
}

std::string catalogueRefresh(Harness& h) {
    const Catalogue list = catalogue(h);
    h.handle([&] { list.control<QPushButton>("按钮_项目列表_收短信_刷新")->click(); });
    h.expectInput(list.window);
    return facts({h.boxes(), listLoad(list)});
}

std::string catalogueFavourites(Harness& h) {
    const Catalogue list = catalogue(h);
    // Ticking the box makes the page load the favourites, which is the request under test.
    h.handle([&] { list.control<QCheckBox>("选择框_已收藏项目列表")->click(); });
    h.expectInput(list.window);
    return facts({h.boxes(), listLoad(list)});
}

// Picks the one item of an open context menu.
void choose(QMenu* menu) {
    QAction* item = menu->actions().constFirst();
    // The popup is closed before its action runs, as when a user picks an item; left open it would
    // take the keys that expectInput() types.
    menu->hide();
    item->trigger();
}

std::string addFavourite(Harness& h) {
    const Catalogue list = catalogue(h);
    // Loaded before the fault is armed, so that there is a row to work on. The first row that is
    // not yet a favourite is used, since the change of its mark is the outcome.
    list.page->refresh();
    int row = 0;
    while (row < list.rows() && list.page->model()->isFavourite(row)) ++row;
    if (row == list.rows()) return "no project to add";
    QMenu* menu = list.menuOf(row);
    if (!menu) return "no menu";
    h.handle([&] { choose(menu); });
    h.expectInput(list.window);
    return facts({h.boxes(), list.page->model()->isFavourite(row) ? "row marked" : ""});
}

std::string removeFavourite(Harness& h) {
    const Catalogue list = catalogue(h);
    list.control<QCheckBox>("选择框_已收藏项目列表")->click();
    // The count before the removal is the reference: the row is gone only if fewer rows are left.
    // A list without rows offers no menu and ends the cell early.
    const int before = list.rows();
    QMenu* menu = before > 0 ? list.menuOf(0) : nullptr;
    if (!menu) return "no menu";
    h.handle([&] { choose(menu); });
    h.expectInput(list.window);
    return facts({h.boxes(), list.rows() < before ? "row removed" : "row stays"});
}

std::string applyProject(Harness& h) {
    auto& window = h.keep(std::make_unique<ApplyProjectWindow>(h.signedIn.platform));
    window.show();
    auto* name = child<QLineEdit>(&window, "编辑框_收码项目名");
    auto* detail = child<QPlainTextEdit>(&window, "编辑框_收码短信模板");
    name->setText(QStringLiteral("故障测试项目"));
    detail->setPlainText(QStringLiteral("您的验证码是123456"));
    h.handle([&] { child<QPushButton>(&window, "按钮_收码添加")->click(); });
    h.expectInput(&window);
    // Both boxes must be empty to count as emptied. After a fault the table expects the user's
    // text to be kept.
    const bool emptied = name->text().isEmpty() && detail->toPlainText().isEmpty();
    return facts({h.boxes(), emptied ? "boxes emptied" : "boxes kept"});
}

// ---- docking --------------------------------------------------------------------------------------

template <class P>
P& dockingPage(Harness& h) {
    auto& window = h.keep(std::make_unique<QWidget>());
    window.resize(931, 616);
    P* page = nullptr;
    // Decided at compile time: a page whose constructor takes a clock gets the harness's, the
    // other form is built without. The branch not chosen is not compiled for that page.
    if constexpr (std::is_constructible_v<P, const PlatformClient&, Clock&, QWidget*>) {
        page = new P(h.signedIn.platform, *h.clock, &window);
    } else {
        page = new P(h.signedIn.platform, &window);
    }
    page->setGeometry(0, 80, 920, 512);
    window.show();
    return *page;
}

// ---- account records -----------------------------------------------------------------------------

// 31 SMS charged to demo01 and one charged to amp01, whom demo01 referred: two pages and one.
void chargeSms(Harness& h) {
    // 31 records are more than one page holds, so a refresh shows 1/2 and the next page 2/2. The
    // numbers run from 13800001000 to 13800001030, so no two are alike.
    for (int i = 0; i < 31; ++i)
        h.sim().addReceivedSms(10001, 1001, "1380000" + std::to_string(1000 + i), "sms", 50, 0);
    // The single record of the referred account is what the referral pages list, hence their 1/1.
    h.sim().addReceivedSms(10003, 1001, "13700001000", "sms", 50, 0);
}

template <class P>
P& recordsPage(Harness& h, P* page) {
    auto& window = h.keep(std::make_unique<QWidget>());
    window.resize(931, 616);
    // The window becomes the owner of the page, which callers pass as a plain new object; the
    // harness then destroys both.
    page->setParent(&window);
    page->setGeometry(0, 80, 920, 512);
    window.show();
    return *page;
}

std::string dockingLoad(Harness& h) {
    auto& page = dockingPage<docking::DockingPage>(h);
    h.handle([&] { child<QToolButton>(&page, "超级按钮_专属_刷新")->click(); });
    h.expectInput(page.window());
    return facts({h.boxes(), page.model()->rowCount() > 0 ? "list filled" : "list empty",
                  child<QProgressBar>(&page, "进度条3")->isVisible() ? "bar shown" : ""});
}

std::string dockingJoin(Harness& h) {
    auto& page = dockingPage<docking::DockingPage>(h);
    // Opens the panel with the code box; it is part of the preparation and happens before the
    // fault is armed.
    child<QToolButton>(&page, "超级按钮_加入对接")->click();
    child<QLineEdit>(&page, "编辑框_加入对接")->setText(QStringLiteral("ZS20260303C0003"));
    h.handle([&] { child<QPushButton>(&page, "按钮_加入对接")->click(); });
    h.expectInput(page.window());
    const bool open = child<QGroupBox>(&page, "分组框_加入对接")->isVisible();
    // The list is not loaded beforehand, so rows in it can only come from the reload after a
    // successful join.
    return facts({h.boxes(), open ? "panel open" : "panel closed", page.model()->rowCount() > 0 ? "list loaded" : ""});
}

// The user's first entry selected, as the list shows it after a load.
docking::DockingPage& loadedDockingPage(Harness& h) {
    auto& page = dockingPage<docking::DockingPage>(h);
    // Loaded without a fault, so that the following request alone is tested. With an empty list
    // there is no row to select, and callers check the count before they go on.
    page.loadList();
    child<QTreeView>(&page, "超级列表框_专属列表")->setCurrentIndex(page.model()->index(0, 0));
    return page;
}

std::string dockingDelete(Harness& h) {
    auto& page = loadedDockingPage(h);
    const int before = page.model()->rowCount();
    if (before == 0) return "nothing listed";
    h.handle([&] { child<QToolButton>(&page, "超级按钮_删除对接")->click(); });
    h.expectInput(page.window());
    // Fewer rows than before is the sign of success, as the number of entries the simulator starts
    // with does not matter then.
    return facts({h.boxes(), page.model()->rowCount() < before ? "row removed" : "row stays"});
}

std::string dockingPause(Harness& h) {
    auto& page = loadedDockingPage(h);
    if (page.model()->rowCount() == 0) return "nothing listed";
    h.handle([&] { page.pauseSelected(); });
    h.expectInput(page.window());
    // The status is read from the table's cell, in GBK, and thus shows what the user sees after
    // the reply.
    const bool paused = page.model()->cellText(0, docking::DockingTableModel::statusColumn) == gbk("暂停");
    return facts({h.boxes(), paused ? "status paused" : "status unchanged"});
}

std::string publicDockingLoad(Harness& h) {
    auto& page = dockingPage<docking::PublicDockingPage>(h);
    // The spy exists before the load starts, so that a quick end of the worker is not missed.
    QSignalSpy finished(&page, &docking::PublicDockingPage::loadFinished);
    h.arm();
    page.loadRequested();
    // The signal comes with and without a fault. That the request was really sent is checked by
    // the test body.
    h.waitUntil([&] { return !finished.isEmpty(); });
    h.expectInput(page.window());
    return facts({h.boxes(), page.publicModel()->rowCount() > 0 ? "list filled" : "list empty",
                  child<QProgressBar>(&page, "进度条7")->isVisible() ? "bar shown" : ""});
}

std::string publicDockingJoin(Harness& h) {
    auto& page = dockingPage<docking::PublicDockingPage>(h);
    QSignalSpy finished(&page, &docking::PublicDockingPage::loadFinished);
    page.startLoad();
    // The first load is preparation and runs before arm(), so it has its own wait of 10 s and not
    // the operation's budget.
    if (!finished.wait(10000) || page.publicModel()->rowCount() == 0) return "nothing listed";
    child<QTreeView>(&page, "超级列表框_公开专属列表")->setCurrentIndex(page.publicModel()->index(0, 0));
    h.handle([&] { page.joinFromPublicList(); });
    h.expectInput(page.window());
    return facts({h.boxes()});
}

records::PagedRecordsPage& pagedRecords(Harness& h, records::PagedRecordsKind kind) {
    // Charged before the page exists, so that its first load already finds the records. Each page
    // gets a new search mode, so no search carries over from another cell.
    chargeSms(h);
    return recordsPage(h, new records::PagedRecordsPage(kind, h.signedIn.platform, *h.signedIn.clock,
                                                        std::make_shared<records::RecordsSearchMode>()));
}

std::string pagedOutcome(Harness& h, const records::PagedRecordsPage& page, const char* indicator) {
    h.expectInput(page.window());
    // The page label is part of the outcome, so a wrong page count fails the cell even when the
    // rows are right.
    return facts({h.boxes(), page.model()->rowCount() > 0 ? "list filled" : "list empty",
                  child<QLabel>(page.window(), indicator)->text().toStdString()});
}

std::string smsRecordsRefresh(Harness& h) {
    auto& page = pagedRecords(h, records::PagedRecordsKind::sms);
    h.handle([&] { child<QToolButton>(page.window(), "超级按钮_短信明细_刷新")->click(); });
    return pagedOutcome(h, page, "透明标签_短信明细_页数");
}

std::string smsRecordsNext(Harness& h) {
    auto& page = pagedRecords(h, records::PagedRecordsKind::sms);
    // The first page is loaded without a fault, so that there is a next one. In the fault columns
    // the label still reads 2/2 over an empty list: the page number moves on although the load
    // failed.
    page.refresh();
    h.handle([&] { child<QToolButton>(page.window(), "超级按钮_短信明细_下一页")->click(); });
    return pagedOutcome(h, page, "透明标签_短信明细_页数");
}

std::string smsRecordsSearch(Harness& h) {
    auto& page = pagedRecords(h, records::PagedRecordsKind::sms);
    // The text is the project number chargeSms() charges under, and the good outcome still has two
    // pages.
    child<QLineEdit>(page.window(), "编辑框_短信明细_搜索")->setText(QStringLiteral("1001"));
    h.handle([&] { child<QPushButton>(page.window(), "按钮_短信明细_搜索")->click(); });
    return pagedOutcome(h, page, "透明标签_短信明细_页数");
}

std::string referralRecordsRefresh(Harness& h) {
    auto& page = pagedRecords(h, records::PagedRecordsKind::referrals);
    h.handle([&] { child<QToolButton>(page.window(), "超级按钮_推荐人明细_刷新")->click(); });
    return pagedOutcome(h, page, "透明标签_推荐人明细_页数");
}

std::string referralRecordsSearch(Harness& h) {
    auto& page = pagedRecords(h, records::PagedRecordsKind::referrals);
    // The number of the one record charged to the referred account, so the search finds a single
    // page.
    child<QLineEdit>(page.window(), "编辑框_推荐人明细_搜索")->setText(QStringLiteral("13700001000"));
    h.handle([&] { child<QPushButton>(page.window(), "按钮_推荐人明细_搜索")->click(); });
    return pagedOutcome(h, page, "透明标签_推荐人明细_页数");
}

std::string withdrawalRecords(Harness& h) {
    auto& page = recordsPage(h, new records::WholeRecordsPage(records::WholeRecordsKind::withdrawals,
                                                              h.signedIn.platform, *h.signedIn.clock));
    h.handle([&] { child<QMenu>(&page, "提现刷新")->actions().constFirst()->trigger(); });
    h.expectInput(page.window());
    // The exact count is needed here: the separators leave one record with empty fields, which a
    // plain "list filled" could not tell from the three real ones.
    return facts({h.boxes(), std::to_string(page.model()->rowCount()) + " rows"});
}

std::string rechargeRecords(Harness& h) {
    auto& page = recordsPage(
        h, new records::WholeRecordsPage(records::WholeRecordsKind::recharges, h.signedIn.platform, *h.signedIn.clock));
    // The refresh is the last entry of this menu, so an entry added after it would be triggered in
    // its place.
    h.handle([&] { child<QMenu>(&page, "复制订单")->actions().constLast()->trigger(); });
    h.expectInput(page.window());
    return facts({h.boxes(), page.model()->rowCount() > 0 ? "list filled" : "list empty"});
}

// ---- account and money ---------------------------------------------------------------------------

template <class W>
W& accountWindow(Harness& h) {
    // The profile and security windows write the account; the others only read it.
    auto& window = [&h]() -> W& {
        // Chosen at compile time by the constructor the window offers, so that those that write
        // the account change the very object the cell reads afterwards.
        if constexpr (std::is_constructible_v<W, const PlatformClient&, Account&>) {
            return h.keep(std::make_unique<W>(h.signedIn.platform, h.signedIn.account));
        } else {
            return h.keep(std::make_unique<W>(h.signedIn.platform));
        }
    }();
    window.show();
    return window;
}

void fill(QWidget* window, std::initializer_list<std::pair<const char*, const char*>> boxes) {
    for (const auto& [name, text] : boxes) child<QLineEdit>(window, name)->setText(QString::fromUtf8(text));
}

std::string changePassword(Harness& h) {
    auto& window = accountWindow<ChangePasswordWindow>(h);
    fill(&window, {{"编辑框_修改密码_安全答案", "蓝色"},
                   {"编辑框_修改密码_新密码", "abcdef"},
                   {"编辑框_修改密码_确认码", "abcdef"}});
    h.handle([&] { child<QPushButton>(&window, "按钮_修改密码_保存")->click(); });
    h.expectInput(&window);
    // The boxes are emptied after an accepted change and keep the user's input after a fault.
    const bool emptied = child<QLineEdit>(&window, "编辑框_修改密码_新密码")->text().isEmpty();
    return facts({h.boxes(), emptied ? "boxes emptied" : "boxes kept"});
}

std::string changeProfile(Harness& h) {
    auto& window = accountWindow<ProfileWindow>(h);
    fill(&window, {{"编辑框_修改个人资_安全答案", "蓝色"},
                   {"编辑框_修改个人资_联系QQ", "5550001"},
                   {"编辑框_修改个人资_真实姓名", "王五"},
                   {"编辑框_修改个人资_支付宝", "w@x.cn"}});
    h.handle([&] { child<QPushButton>(&window, "按钮_修改个人资_保存")->click(); });
    h.expectInput(&window);
    // The account in memory must follow the server: the new contact number may appear in it only
    // after a good reply.
    return facts({h.boxes(), h.signedIn.account.contactQq == "5550001" ? "account updated" : "account kept"});
}

std::string changeSecurityQuestion(Harness& h) {
    auto& window = accountWindow<SecuritySettingsWindow>(h);
    fill(&window, {{"编辑框_修改安全信息_旧答案", "蓝色"}, {"编辑框_修改安全信息_新答案", "猫"}});
    h.handle([&] { child<QPushButton>(&window, "按钮_修改安全信息_保存")->click(); });
    h.expectInput(&window);
    // Relies on the question being empty after the demo sign-in; any text in it then comes from
    // this change.
    return facts({h.boxes(), h.signedIn.account.securityQuestion.empty() ? "question kept" : "question changed"});
}

struct Recharge {
    RechargeWindow* window;
    std::shared_ptr<std::optional<TransferAccount>> account;
    QTabWidget* tabs() const { return child<QTabWidget>(window, "高级选择夹1"); }
};

// Opened with its first account query answered by a refusal, so the label still waits for one.
Recharge recharge(Harness& h) {
    auto account = std::make_shared<std::optional<TransferAccount>>();
    h.sim().setNextReply("cx", gbk("暂无"));
    auto& window = h.keep(std::make_unique<RechargeWindow>(h.signedIn.platform, *h.signedIn.clock, *account));
    // Cleared before the window is shown, since the wait below takes the first box as the sign
    // that the refused query has ended.
    Messages::shown().clear();
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Messages::shown().empty(); }, 10000));
    return {&window, account};
}

std::string transferAccount(Harness& h) {
    const Recharge r = recharge(h);
    // Leaving the first tab is preparation; coming back to it sends the account query again, and
    // that one meets the fault.
    r.tabs()->setCurrentIndex(1);
    h.handle([&] { r.tabs()->setCurrentIndex(0); });
    h.expectInput(r.window);
    const QString label = child<QLabel>(r.window, "透明标签55")->text();
    // The label still has its first text as long as no account arrived. Otherwise its whole text
    // is reported, which shows the empty account the separators lead to.
    return facts({h.boxes(), label == QStringLiteral("第一步：") ? "label waits" : "label " + label.toStdString()});
}

std::string tradeNumber(Harness& h) {
    const Recharge r = recharge(h);
    child<QLineEdit>(r.window, "编辑框_支付宝订单")->setText(QStringLiteral("20180101200030011100165218005000"));
    h.handle([&] { child<QPushButton>(r.window, "按钮_支付宝充值")->click(); });
    h.expectInput(r.window);
    return facts({h.boxes()});
}

std::string qrRecharge(Harness& h) {
    const Recharge r = recharge(h);
    r.tabs()->setCurrentIndex(1);
    child<QLineEdit>(r.window, "编辑框_二维码充值金额")->setText(QStringLiteral("10"));
    h.arm();
    child<QPushButton>(r.window, "按钮_二维码充值")->click();
    // The request runs on a worker; qrRequestRunning() turns false when its result has been
    // handled, and then the picture and the button can be read.
    h.waitUntil([&] { return h.asked() && !r.window->qrRequestRunning(); });
    h.expectInput(r.window);
    // Idle means that the button can be pressed again and the waiting label is hidden. If either
    // is missing the outcome gets a fact that no column expects.
    const bool idle = child<QPushButton>(r.window, "按钮_二维码充值")->isEnabled() &&
                      !child<QLabel>(r.window, "透明标签2")->isVisible();
    const bool picture = !child<QLabel>(r.window, "图片框2")->pixmap().isNull();
    return facts({h.boxes(), picture ? "picture shown" : "no picture", idle ? "" : "button still disabled"});
}

std::string withdraw(Harness& h) {
    auto& window = accountWindow<DeveloperWithdrawWindow>(h);
    // The window reports an accepted withdrawal by this signal, which stands here for the reload
    // of the list.
    QSignalSpy submitted(&window, &DeveloperWithdrawWindow::withdrawalSubmitted);
    child<QLineEdit>(&window, "编辑框4")->setText(QStringLiteral("10"));
    h.handle([&] { child<QPushButton>(&window, "按钮5")->click(); });
    const bool open = window.isVisible();
    // After a success the window is closed and cannot take input, so just the open one is tried.
    if (open) h.expectInput(&window);
    return facts({h.boxes(), open ? "kept open" : "closed", submitted.isEmpty() ? "" : "list reloaded"});
}

// ---- update --------------------------------------------------------------------------------------

std::string update(Harness& h) {
    // The announced version must be 8.17, the one the package is signed for in SetUpTestSuite().
    writeFile(g_servers->hostDir() / "yh.txt", gbk("版本号:8.17\r\n"));
    // Armed before start-up, because the update begins by itself once the new version is seen. The
    // version file is another method, so the fault leaves it alone.
    h.arm();
    auto& flow = h.keep(std::make_unique<ClientFlow>(h.config, h.startupOptions(), h.clock));
    flow.loginWindow().show();
    EXPECT_EQ(flow.loginWindow().runStartup(), LoginWindow::StartupResult::updating);
    // The client asks to exit after a success and after a failure alike, so the first recorded
    // code ends the wait.
    h.waitUntil([&] { return !h.exitCodes.empty(); });
    if (flow.updateWindow()) h.expectInput(flow.updateWindow());
    const std::string executable = readFile(h.program() / "velquin");
    // A success needs three things together: exit code 0, one program started and the new content
    // in place of the old.
    if (h.exitCodes == std::vector<int>{0} && h.started.size() == 1 && executable == "new executable")
        return facts({h.boxes(), "updated"});
    // A failed update must leave the old content behind. The usual message is left out of the
    // outcome to keep the table short, while any other box is still reported.
    if (h.exitCodes == std::vector<int>{1} && executable == "old executable")
        return facts({h.boxes() == "box \"自动更新失败，请前往官网重新下载\"" ? "" : h.boxes(),
                      "update failed, old executable back"});
    // Neither a full success nor a full failure: the code and the file's content are spelled out,
    // and no column expects them.
    return facts({h.boxes(), "exit " + std::to_string(h.exitCodes.front()), "executable: " + executable});
}

// ---- the matrix ----------------------------------------------------------------------------------

const Operation kOperations[] = {
    {"versionCheck", "version check at start-up (yh.txt)", "yh.txt", Timeouts::injected, true, versionCheck,
     outcomes("update offered", "ready", "ready", "ready")},
    {"silentSign", "contact-number sign at start-up (sign)", "sign", Timeouts::injected, true, silentSign,
     outcomes("ready, service QQ learnt", "ready, no service QQ", "ready, no service QQ", "ready, no service QQ")},
    {"signIn", "sign-in (sign)", "sign", Timeouts::injected, true, signIn,
     outcomes("signed in", kEmptyBox, kReplyBox, "signed in")},
    {"registration", "registration (ZC)", "ZC", Timeouts::injected, true, registration,
     outcomes("box \"注册成功\", closed", kEmptyBox, kReplyBox, kReplyBox)},
    {"settingsTryServer", "settings window, server tried (sign)", "sign", Timeouts::injected, true, settingsTrial,
     outcomes("saved", "server noted, saved", "saved", "saved")},
    {"settingsTryUpdateHost", "settings window, update host tried (yh.txt)", "yh.txt", Timeouts::injected, true,
     settingsTrial, outcomes("saved", "update host noted, saved", "saved", "saved")},
    {"balanceRefresh", "balance refresh worker (yh_gx)", "yh_gx", Timeouts::platform, true, balanceRefresh,
     outcomes("balance updated", "status bar unchanged", "status bar unchanged", "balance emptied")},
    {"batchRelease", "batch take worker, release step (yh_sf)", "yh_sf", Timeouts::platform, true, batchRelease,
     outcomes("list released, 1 taken", "listed row kept", "list released, 1 taken", "list released, 1 taken")},
    {"batchTake", "batch take worker (yh_qh)", "yh_qh", Timeouts::platform, true, batchTake,
     outcomes("1 taken", "nothing", kReplyBox, kReplyBox)},
    {"codePolling", "code polling worker (yh_qm)", "yh_qm", Timeouts::platform, true, codePolling,
     outcomes("status waiting", "status emptied", "status reply", "status emptied")},
    {"locationLookup", "location lookup worker (segment, HTTPS)", "segment", Timeouts::segment, true, locationLookup,
     outcomes("province found", "province unknown", "province unknown", "province unknown")},
    {"favouritesLoad", "receive favourites loader (xiangmu_ysc)", "xiangmu_ysc", Timeouts::platform, true,
     favouritesLoad, outcomes("projects listed", "project kept", "placeholder only", "placeholder only")},
    {"specifiedTake", "specified take (yh_qh)", "yh_qh", Timeouts::platform, true, specifiedTake,
     outcomes("1 taken", "nothing", kReplyBox, kReplyBox)},
    {"releaseAll", "release all (yh_sf)", "yh_sf", Timeouts::platform, true, releaseAll, always("list emptied")},
    {"blacklistAll", "blacklist all (yh_lh)", "yh_lh", Timeouts::platform, true, blacklistAll, always("list emptied")},
    {"releaseOne", "release one number (yh_sf)", "yh_sf", Timeouts::platform, true, releaseOne, always("row removed")},
    {"blacklistOne", "blacklist one number (yh_lh)", "yh_lh", Timeouts::platform, true, blacklistOne,
     always("row removed")},
    {"reuse", "reuse a number (yh_qh)", "yh_qh", Timeouts::platform, true, reuse,
     outcomes("row revived", "row unchanged", "box reply, row unchanged", "box reply, row unchanged")},
    {"projectSearch", "receive-tab project search (liebiao_xm)", "liebiao_xm", Timeouts::platform, true, projectSearch,
     outcomes("projects listed", "no-result item", "no-result item", "no-result item")},
    {"sendFavouritesLoad", "send favourites loader (xiangmu_ysc)", "xiangmu_ysc", Timeouts::platform, true,
     sendFavouritesLoad, outcomes("projects listed", "project kept", "placeholder only", "placeholder only")},
    {"sendSearch", "send-tab project search (liebiao_xm)", "liebiao_xm", Timeouts::platform, true, sendSearch,
     outcomes("projects listed", "placeholder only", "placeholder only", "placeholder only")},
    {"sendTake", "send-tab take (yh_qh)", "yh_qh", Timeouts::platform, true, sendTakeOne,
     outcomes("number taken", "nothing", kReplyBox, kReplyBox)},
    {"sendTakeLocation", "send-tab take, location lookup (segment, HTTPS)", "segment", Timeouts::segment, true,
     sendTakeLocation, outcomes("province found", "province unknown", "province unknown", "province unknown")},
    {"sendSpecifiedTake", "send-tab specified take (yh_qh)", "yh_qh", Timeouts::platform, true, sendTakeSpecified,
     outcomes("number taken", "nothing", kReplyBox, kReplyBox)},
    {"sendSubmit", "send-tab submit (fdx_tj)", "fdx_tj", Timeouts::sendSms, true, sendSubmit,
     outcomes("box \"提交成功，卡商将尽快发送，请等待发送结果\"", kEmptyBox, kReplyBox, kReplyBox)},
    {"sendRelease", "send-tab release (yh_sf)", "yh_sf", Timeouts::platform, true, sendReleaseOne,
     outcomes("number cleared", "box \"\", number kept", "box reply, number kept", "box reply, number kept")},
    {"sendBlacklist", "send-tab blacklist (yh_lh)", "yh_lh", Timeouts::platform, true, sendBlacklistOne,
     outcomes("number cleared", "box \"\", number kept", "box reply, number kept", "box reply, number kept")},
    {"sendResultPolling", "send-result worker (yh_qm)", "yh_qm", Timeouts::platform, true, sendResultPolling,
     outcomes("status waiting", "status emptied", "status reply", "status emptied")},
    {"catalogueRefresh", "project list (liebiao_xm)", "liebiao_xm", Timeouts::platform, true, catalogueRefresh,
     outcomes("list filled", "list empty", "list empty", "list empty")},
    {"catalogueFavourites", "favourite list (xiangmu_ysc)", "xiangmu_ysc", Timeouts::platform, true,
     catalogueFavourites, outcomes("list filled", "list empty", "list empty", "list empty")},
    {"addFavourite", "add a favourite (xiangmu_shouchan)", "xiangmu_shouchan", Timeouts::platform, true, addFavourite,
     outcomes("row marked", kEmptyBox, kReplyBox, kReplyBox)},
    {"removeFavourite", "remove a favourite (xiangmu_qxsc)", "xiangmu_qxsc", Timeouts::platform, true, removeFavourite,
     outcomes("row removed", "row stays", "row stays", "row stays")},
    {"applyProject", "project application (sq_dx)", "sq_dx", Timeouts::platform, true, applyProject,
     outcomes("box \"审核中\", boxes emptied", "box \"\", boxes kept", "box reply, boxes kept",
              "box reply, boxes kept")},
    {"dockingLoad", "docking list (yh_zs_lb)", "yh_zs_lb", Timeouts::platform, true, dockingLoad,
     outcomes("list filled", "list empty", "list empty", "list empty")},
    {"dockingJoin", "join a docking entry by code (yh_zs_jr)", "yh_zs_jr", Timeouts::platform, true, dockingJoin,
     outcomes("panel closed, list loaded", "box \"\", panel open", "box reply, panel open", "box reply, panel open")},
    {"dockingDelete", "delete a docking entry (yh_zs_sc)", "yh_zs_sc", Timeouts::platform, true, dockingDelete,
     outcomes("row removed", "box \"\", row stays", "box reply, row stays", "box reply, row stays")},
    {"dockingPause", "pause a docking entry (yh_zs_fhzt)", "yh_zs_fhzt", Timeouts::platform, true, dockingPause,
     outcomes("status paused", "box \"\", status unchanged", "box reply, status unchanged",
              "box reply, status unchanged")},
    {"publicDockingLoad", "public docking list worker (yh_zs_gk_lb)", "yh_zs_gk_lb", Timeouts::platform, true,
     publicDockingLoad, outcomes("list filled", "list empty", "list empty", "list empty")},
    {"publicDockingJoin", "join from the public list (yh_zs_jr)", "yh_zs_jr", Timeouts::platform, true,
     publicDockingJoin, outcomes("box \"加入专属对接成功\"", kEmptyBox, kReplyBox, kReplyBox)},
    {"smsRecordsRefresh", "SMS records, refresh (yh_mx)", "yh_mx", Timeouts::platform, true, smsRecordsRefresh,
     outcomes("list filled, 1/2", "list empty, 0/0", "list empty, 0/0", "list empty, 0/0")},
    {"smsRecordsNext", "SMS records, next page (yh_mx)", "yh_mx", Timeouts::platform, true, smsRecordsNext,
     outcomes("list filled, 2/2", "list empty, 2/2", "list empty, 2/2", "list empty, 2/2")},
    {"smsRecordsSearch", "SMS records, search (yh_mx_s)", "yh_mx_s", Timeouts::platform, true, smsRecordsSearch,
     outcomes("list filled, 1/2", "list empty, 0/0", "list empty, 0/0", "list empty, 0/0")},
    {"referralRecordsRefresh", "referral records, refresh (tj_mx)", "tj_mx", Timeouts::platform, true,
     referralRecordsRefresh, outcomes("list filled, 1/1", "list empty, 0/0", "list empty, 0/0", "list empty, 0/0")},
    {"referralRecordsSearch", "referral records, search (tj_mx_s)", "tj_mx_s", Timeouts::platform, true,
     referralRecordsSearch, outcomes("list filled, 1/1", "list empty, 0/0", "list empty, 0/0", "list empty, 0/0")},
    {"withdrawalRecords", "withdrawal records (tx_mx)", "tx_mx", Timeouts::platform, true, withdrawalRecords,
     outcomes("3 rows", "0 rows", "0 rows", "1 rows")},  // twelve "|": one record of empty fields
    {"rechargeRecords", "recharge records (cz_mx)", "cz_mx", Timeouts::platform, true, rechargeRecords,
     outcomes("list filled", "list empty", "list empty", "list empty")},
    {"changePassword", "password change (xg_mm)", "xg_mm", Timeouts::platform, true, changePassword,
     outcomes("box \"修改成功,请重新登录。\", boxes emptied", "box \"\", boxes kept", "box reply, boxes kept",
              "box reply, boxes kept")},
    {"changeProfile", "profile change (xg_zl)", "xg_zl", Timeouts::platform, true, changeProfile,
     outcomes("box \"修改成功\", account updated", "box \"\", account kept", "box reply, account kept",
              "box reply, account kept")},
    {"changeSecurityQuestion", "security question change (xg_aq)", "xg_aq", Timeouts::platform, true,
     changeSecurityQuestion,
     outcomes("box \"修改成功\", question changed", "box \"\", question kept", "box reply, question kept",
              "box reply, question kept")},
    {"transferAccount", "recharge transfer account (cx)", "cx", Timeouts::platform, true, transferAccount,
     outcomes("label 转账支付宝：pay@velquin.example （杭州维昆科技有限公司）", "box \"\", label waits",
              "box reply, label waits", "label 转账支付宝： （）")},
    {"tradeNumber", "recharge by trade number (cz_tj)", "cz_tj", Timeouts::platform, true, tradeNumber,
     outcomes("box \"充值成功，到账50.00元\"", kEmptyBox, kReplyBox, kReplyBox)},
    {"qrRecharge", "QR recharge worker (sc)", "sc", Timeouts::platform, true, qrRecharge,
     outcomes("picture shown", "no picture", "no picture", "no picture")},
    {"withdraw", "developer withdrawal (tj)", "tj", Timeouts::platform, true, withdraw,
     outcomes("box \"提现申请已提交，处理中\", closed, list reloaded", "box \"\", kept open", "box reply, kept open",
              "box reply, kept open")},
    {"updatePackage", "update package download (ky.zip)", "ky.zip", Timeouts::injected, false, update,
     outcomes("updated", "update failed, old executable back", "update failed, old executable back",
              "update failed, old executable back")},
    {"updateSignature", "update signature (ky.zip.sig)", "ky.zip.sig", Timeouts::injected, true, update,
     outcomes("updated", "update failed, old executable back", "update failed, old executable back",
              "update failed, old executable back")},
};

// One test of the matrix: a row and its fault, or no fault for the first column.
struct Cell {
    // Points into kOperations, which is static, so the parameters googletest keeps stay valid.
    const Operation* op;
    std::optional<Fault> fault;
};

// Each operation gives kColumns cells, first the one without a fault and then one per fault in the
// simulator's order.
std::vector<Cell> allCells() {
    std::vector<Cell> cells;
    for (const Operation& op : kOperations) {
        cells.push_back({&op, std::nullopt});
        for (const Fault fault : sim::kAllFaults) cells.push_back({&op, fault});
    }
    return cells;
}

// googletest finds this by its name and prints the cell with it in place of its raw bytes.
void PrintTo(const Cell& cell, std::ostream* out) {
    *out << cell.op->title << " / " << (cell.fault ? sim::faultName(*cell.fault) : "no fault");
}

std::string cellName(const ::testing::TestParamInfo<Cell>& info) {
    std::string fault = info.param.fault ? std::string(sim::faultName(*info.param.fault)) : "none";
    // googletest accepts only letters, digits and underscores in these names, so the dashes are
    // replaced. Names must also be unique, hence no two rows may share an id. The sign-in cell
    // without a fault ends in signIn_none.
    std::replace(fault.begin(), fault.end(), '-', '_');
    return std::string(info.param.op->id) + "_" + fault;
}

// Starts one simulator for the whole suite, as starting one for each cell would cost far more than
// the reset the harness does.
class FaultMatrix : public ::testing::TestWithParam<Cell> {
protected:
    static void SetUpTestSuite() {
        g_servers = new Servers;
        fs::create_directories(g_servers->hostDir());
        // The order is fixed: the signature below needs both the secret key and the finished
        // package.
        g_servers->keys = generateSigningKeys();
        ASSERT_TRUE(
            writeZip(g_servers->hostDir() / "ky.zip", {{"velquin", "new executable", ZipEntry::Kind::file, 0755}}));
        // Signed for the version the update cells announce.
        writeFile(g_servers->hostDir() / "ky.zip.sig",
                  signPackage(g_servers->hostDir() / "ky.zip", "8.17", g_servers->keys.secretKey));

        // Started after the update folder has been filled, and with the certificate folder that
        // the HTTPS lookup service needs.
        g_servers->sim =
            std::make_unique<SimulatorProcess>(SimulatorSetup{.smsDelaySeconds = -1,  // a polled number keeps waiting
                                                              .updateDir = g_servers->hostDir(),
                                                              .segmentCertDir = fromNativePath(VELQUIN_TEST_CA_DIR)});
        std::string error;
        ASSERT_TRUE(g_servers->sim->start(&error)) << error;
        // The limit holds for the whole program, which is how it reaches operations whose
        // time-outs cannot be set from outside.
        if (!fullTimeouts()) HttpTransport::limitPhases(kLimitedPhase);
    }
    static void TearDownTestSuite() {
        // Set back to zero, as the limit would otherwise stay in force for other suites of the
        // same program.
        HttpTransport::limitPhases(0ms);
        delete g_servers;
        g_servers = nullptr;
    }
};

TEST_P(FaultMatrix, Cell) {
    const Operation& op = *GetParam().op;
    const std::optional<Fault> fault = GetParam().fault;
    SCOPED_TRACE(op.title);
    std::string outcome;
    std::vector<std::string> problems;
    // Copied out of the harness, because the checks run after it has been destroyed. Its
    // destructor has by then cleared the faults and deleted the windows, so a crash while they
    // close also belongs to the cell.
    bool asked = false;
    {
        Harness h(op, fault);
        outcome = op.run(h);
        problems = h.problems();
        asked = h.asked();
    }
    // Without this a cell could pass although the operation sent nothing: an unchanged window is
    // the expected outcome of several faults.
    EXPECT_TRUE(asked) << op.method << " was never sent";
    EXPECT_EQ(problems, std::vector<std::string>{});
    const char* expected = op.expected[columnOf(fault)];
    // A huge package is a legitimate download and does not pass the cap, so that row is left out.
    // For the others the cap is the reason why the column expects the same as a failed exchange.
    if (fault == Fault::hugeBody && op.throughTransport) {
        EXPECT_TRUE(transportCapsReplies());
    }
    EXPECT_EQ(outcome, expected);
}

// One test for each entry of allCells(), named by cellName().
INSTANTIATE_TEST_SUITE_P(Matrix, FaultMatrix, ::testing::ValuesIn(allCells()), cellName);

}  // namespace
}  // namespace velquin::test
