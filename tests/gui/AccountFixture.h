/*
 * Runs one simulator per test suite and gives each case a reset simulator and a fresh signed-in
 * session. Cases drive a window through its controls' object names, then read the effects with
 * sentPaths() and messages(). forget() empties both records, so a case can check a later step
 * alone.
 */
#pragma once
// The account windows against an in-process simulator: the demo account signed in with the account
// facts of its sign-in reply, message boxes recorded, the request log read as whole lines.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "Simulator.h"
#include "base/Text.h"
#include "core/Session.h"
#include "gui/Messages.h"
#include "support/SignedInSession.h"

namespace velquin::test {

class AccountFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sim::SimOptions options;
        options.seedFile = VELQUIN_SIM_SEED;
        options.controlPort = -1;
        s_sim = std::make_unique<sim::Simulator>(options);
        ASSERT_TRUE(s_sim->start());
    }
    static void TearDownTestSuite() { s_sim.reset(); }

    void SetUp() override {
        s_sim->reset();
        signInAsDemo(session, *s_sim);
        // The session holds text as GBK bytes, hence the conversion; plain digits and ASCII are
        // the same in both encodings.
        session.securityQuestion = gbk("你喜欢的颜色？");
        session.contactQq = "12345678";
        session.realName = gbk("张三");
        session.alipayAccount = "demo01@example.com";
        // Answers yes to every box, so a confirmation never blocks a case. A test of a refusal has
        // to set its own answerer.
        gui::Messages::setAnswerer([](const gui::ShownMessage&) { return true; });
        gui::Messages::shown().clear();
    }
    // The answerer is global and would otherwise stay in force for tests outside this fixture.
    void TearDown() override { gui::Messages::setAnswerer({}); }

    sim::Simulator& sim() const { return *s_sim; }

    // Shows window and waits until it is up.
    template <class W>
    static std::unique_ptr<W> shown(std::unique_ptr<W> window) {
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    template <class W>
    static W* control(QWidget* window, const char* utf8Name) {
        W* w = window->findChild<W*>(QString::fromUtf8(utf8Name));
        // Reports the missing name and goes on, since ASSERT_NE cannot be used in a function that
        // returns a value.
        EXPECT_NE(w, nullptr) << utf8Name;
        return w;
    }
    static void type(QWidget* window, const char* box, const QString& text) {
        control<QLineEdit>(window, box)->setText(text);
    }
    static QString boxText(QWidget* window, const char* box) { return control<QLineEdit>(window, box)->text(); }
    static void press(QWidget* window, const char* button) {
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

    // Static because the suite's cases share it; inline lets the header define it for several
    // source files.
    static inline std::unique_ptr<sim::Simulator> s_sim;
    Session session;
};

}  // namespace velquin::test
