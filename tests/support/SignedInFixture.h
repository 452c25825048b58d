#pragma once
// Where every window and page suite starts: one simulator per suite over real HTTP, the demo account
// signed in afresh for each test, message boxes recorded and answered with `answer`, and the request
// log read as whole lines. A suite that needs other simulator options starts it itself.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "SegmentService.h"
#include "Simulator.h"
#include "base/Text.h"
#include "gui/Messages.h"
#include "support/SignedInAccount.h"
#include "support/TestSupport.h"

namespace velquin::test {

class SignedInFixture : public ::testing::Test {
protected:
    static sim::SimOptions simulatorOptions() {
        sim::SimOptions options;
        options.seedFile = VELQUIN_SIM_SEED;
        options.controlPort = -1;
        return options;
    }
    static void startSimulator(const sim::SimOptions& options) {
        s_sim = std::make_unique<sim::Simulator>(options);
        std::string error;
        ASSERT_TRUE(s_sim->start(&error)) << error;
    }
    // The home-province lookup over HTTPS, trusted through a certificate authority of the suite's own.
    static void startSegmentService() {
        s_dir = std::make_unique<TempDir>();
        ASSERT_TRUE(makeTestCa(s_dir->path() / "ca")) << "openssl and sim/make-test-ca.sh make the certificates";
        sim::SegmentOptions segment;
        segment.certFile = s_dir->path() / "ca" / "server.pem";
        segment.keyFile = s_dir->path() / "ca" / "server.key";
        segment.records = sim::segmentRecordsFromSeed(sim::SeedFile::load(VELQUIN_SIM_SEED).value());
        s_segment = std::make_unique<sim::SegmentService>(segment);
        std::string error;
        ASSERT_TRUE(s_segment->start(&error)) << error;
    }
    static void SetUpTestSuite() { startSimulator(simulatorOptions()); }
    static void TearDownTestSuite() {
        s_segment.reset();
        s_sim.reset();
        s_dir.reset();
    }

    void SetUp() override {
        s_sim->reset();
        signedIn.signInAsDemo(s_sim->ports());
        gui::Messages::setAnswerer([this](const gui::ShownMessage&) { return answer; });
        gui::Messages::shown().clear();
    }
    void TearDown() override { gui::Messages::setAnswerer({}); }

    // The profile the account windows show and edit.
    void withDemoProfile() {
        signedIn.account.securityQuestion = gbk("你喜欢的颜色？");
        signedIn.account.contactQq = "12345678";
        signedIn.account.realName = gbk("张三");
        signedIn.account.alipayAccount = "demo01@example.com";
    }

    static sim::Simulator& sim() { return *s_sim; }
    // Points the deployment at the suite's segment service.
    void useSegmentService() {
        signedIn.deployment.segmentHost = s_segment->host();
        signedIn.deployment.segmentCaFile = (s_dir->path() / "ca" / "ca.pem").string();
    }

    // Shows window and waits until it is up.
    template <class W>
    static std::unique_ptr<W> shown(std::unique_ptr<W> window) {
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    // A bare window of the main window's size, and a page placed in it where the shell puts pages.
    static std::unique_ptr<QWidget> mainSizedWindow() {
        auto window = std::make_unique<QWidget>();
        window->resize(931, 616);
        return window;
    }
    static void placePage(QWidget* page) { page->setGeometry(0, 80, 920, 512); }

    template <class W>
    static W* control(const QWidget* parent, const char* utf8Name) {
        W* found = parent->findChild<W*>(QString::fromUtf8(utf8Name));
        EXPECT_NE(found, nullptr) << utf8Name;
        return found;
    }
    static void type(const QWidget* window, const char* box, const QString& text) {
        control<QLineEdit>(window, box)->setText(text);
    }
    static QString boxText(const QWidget* window, const char* box) { return control<QLineEdit>(window, box)->text(); }
    static void press(const QWidget* window, const char* button) {
        QTest::mouseClick(control<QPushButton>(window, button), Qt::LeftButton);
    }

    // Request lines since the last reset or clear, whole.
    std::vector<std::string> sentPaths() const {
        std::vector<std::string> paths;
        for (const auto& r : s_sim->requests()) paths.push_back(r.rawPath);
        return paths;
    }
    static QStringList messages() {
        QStringList texts;
        for (const auto& m : gui::Messages::shown()) texts << m.text;
        return texts;
    }
    void forget() const {
        s_sim->clearRequests();
        gui::Messages::shown().clear();
    }

    static inline std::unique_ptr<sim::Simulator> s_sim;
    static inline std::unique_ptr<TempDir> s_dir;
    static inline std::unique_ptr<sim::SegmentService> s_segment;
    SignedInAccount signedIn;
    bool answer = true;
};

}  // namespace velquin::test
