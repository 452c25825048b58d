/*
 * Checks that work handed to runResponsive leaves the window thread free to fire timers, and that
 * Messages, given an answerer, records its boxes and takes the replies to questions from it.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <atomic>

#include "gui/Messages.h"
#include "gui/Responsive.h"

using namespace velquin::gui;

TEST(Responsive, WorkRunsOffTheWindowThreadWhileTimersFire) {
    // Atomic because the work reads it on another thread while the timer callback writes it. The
    // work cannot return before the third tick, so a blocked window thread would hang here instead
    // of failing an expectation.
    std::atomic<bool> release{false};
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        if (++ticks == 3) release = true;  // only a live window thread gets here
    });
    timer.start();
    const auto mainThread = std::this_thread::get_id();
    const bool offThread = runResponsive([&] {
        while (!release) std::this_thread::yield();
        return std::this_thread::get_id() != mainThread;
    });
    EXPECT_TRUE(offThread);
    EXPECT_GE(ticks, 3);
}

TEST(Messages, SeamRecordsAndAnswers) {
    Messages::setAnswerer([](const ShownMessage& m) { return m.text == QStringLiteral("yes please"); });
    Messages::info(nullptr, QStringLiteral("hello"));
    EXPECT_TRUE(Messages::confirm(nullptr, QStringLiteral("yes please")));
    EXPECT_FALSE(Messages::confirm(nullptr, QStringLiteral("no"), QStringLiteral("T")));
    ASSERT_EQ(Messages::shown().size(), 3u);
    EXPECT_EQ(Messages::shown()[0].title, QStringLiteral("信息："));
    EXPECT_FALSE(Messages::shown()[0].question);
    EXPECT_EQ(Messages::shown()[2].title, QStringLiteral("T"));
    Messages::setAnswerer({});
}
