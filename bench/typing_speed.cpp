// How long forwarding takes to type a 70-character Chinese SMS into a chat window: XTest through the
// client's window input into the stand-in chat window, on the X server of DISPLAY (bench/typing_speed.sh
// starts Xvfb). Prints each run and the median.
//   typing_speed [RUNS]   (default 7)
#include <QApplication>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Text.h"
#include "desktop/WindowInput.h"
#include "desktop/WindowPicking.h"
#include "x11/StandInChatWindow.h"

using namespace velquin;

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "needs an X server: run bench/typing_speed.sh, or set DISPLAY\n");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    auto input = desktop::createDesktopWindowInput();
    if (!input) {
        std::fprintf(stderr, "no window input on this platform\n");
        return 2;
    }

    const std::string sms = text::utf8ToGbk(
        "【青橙外卖】您的验证码是七三一九四六，五分钟内有效，请勿泄露给他人。如非本人操作请忽略本短信，"
        "客服电话请见官方网站公告栏目查看详细说明谢谢您");
    const QString expected = QString::fromStdString(text::gbkToUtf8(sms));
    std::vector<double> received;
    for (int run = 0; run < runs; ++run) {
        test::StandInChatWindow target(700, 650, QStringLiteral("计时"));
        if (!target.started()) {
            std::fprintf(stderr, "key_target did not start\n");
            return 1;
        }
        // The focus first, as a forwarding step finds it.
        input->typeText(target.client(), "x");
        if (target.receivedOnceAsLongAs(QStringLiteral("x")) != QStringLiteral("x")) return 1;
        const auto start = std::chrono::steady_clock::now();
        input->typeText(target.client(), sms);
        const auto typed = std::chrono::steady_clock::now();
        if (target.receivedOnceAsLongAs(QStringLiteral("x") + expected) != QStringLiteral("x") + expected) {
            std::fprintf(stderr, "run %d: the text arrived incomplete\n", run + 1);
            return 1;
        }
        const auto done = std::chrono::steady_clock::now();
        received.push_back(std::chrono::duration<double, std::milli>(done - start).count());
        std::printf("run %d: typeText %.1f ms, all received after %.1f ms\n", run + 1,
                    std::chrono::duration<double, std::milli>(typed - start).count(), received.back());
    }
    std::sort(received.begin(), received.end());
    std::printf("70 Chinese characters, %d runs: median %.1f ms, min %.1f, max %.1f\n", runs,
                received[received.size() / 2], received.front(), received.back());
    return 0;
}
