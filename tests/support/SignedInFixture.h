#pragma once
// Where every window and page suite starts: one simulator program per suite over real HTTP, the demo
// account signed in afresh for each test, message boxes recorded and answered with `answer`, and the
// request log read as whole lines. A suite that needs other simulator options starts it itself.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "base/Text.h"
#include "gui/Messages.h"
#include "support/NativeProcess.h"
#include "support/SignedInAccount.h"
#include "support/SimulatorProcess.h"
#include "support/TestSupport.h"

namespace velquin::test {

class SignedInFixture : public ::testing::Test {
protected:
    static SimulatorSetup simulatorOptions() { return {}; }
    static void startSimulator(const SimulatorSetup& setup) {
        s_sim = std::make_unique<SimulatorProcess>(setup);
        std::string error;
        ASSERT_TRUE(s_sim->start(&error)) << error;
    }
    // The home-province lookup over HTTPS, trusted through the run's throwaway certificate authority.
    static SimulatorSetup withSegmentService(SimulatorSetup setup) {
        setup.segmentCertDir = fromNativePath(VELQUIN_TEST_CA_DIR);
        return setup;
    }
    static void SetUpTestSuite() { startSimulator(simulatorOptions()); }
    static void TearDownTestSuite() { s_sim.reset(); }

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

    static SimulatorProcess& sim() { return *s_sim; }
    // Points the deployment at the suite's segment service.
    void useSegmentService() {
        signedIn.deployment.segmentHost = s_sim->segmentHost();
        signedIn.deployment.segmentCaFile = s_sim->segmentCaFile().string();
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

    static inline std::unique_ptr<SimulatorProcess> s_sim;
    SignedInAccount signedIn;
    bool answer = true;
};

}  // namespace velquin::test
