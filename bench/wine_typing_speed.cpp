// How long forwarding takes to type a 70-character Chinese SMS into a chat window on Windows, by each
// route: posted characters into an edit box, and keyboard input into a control that takes only that,
// through the client's window input into the stand-in chat window of the Wine forwarding tests (run
// by bench/wine_typing_speed.sh on an X display under Wine). Prints each run and the medians.
//   wine_typing_speed [RUNS]   (default 7)
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Text.h"
#include "desktop/WindowInput.h"
#include "wine/StandInChatWindow.h"

using namespace velquin;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    auto input = desktop::createDesktopWindowInput();
    const std::string sms = text::utf8ToGbk(
        "【青橙外卖】您的验证码是七三一九四六，五分钟内有效，请勿泄露给他人。如非本人操作请忽略本短信，"
        "客服电话请见官方网站公告栏目查看详细说明谢谢您");
    const QString expected = QStringLiteral("x") + QString::fromStdString(text::gbkToUtf8(sms));
    for (const char* kind : {"edit", "keys"}) {
        const char* route = kind[0] == 'e' ? "posted" : "foreground";
        std::vector<double> received;
        for (int run = 0; run < runs; ++run) {
            test::StandIn target(600, 300, QStringLiteral("计时"), kind);
            if (!target.started()) {
                std::fprintf(stderr, "stand_in_chat did not start\n");
                return 1;
            }
            // The route chosen and the window forward first, as a forwarding step finds them.
            input->typeText(target.handle(), "x");
            if (target.textOnceAsLongAs(QStringLiteral("x")) != QStringLiteral("x")) return 1;
            const auto start = std::chrono::steady_clock::now();
            input->typeText(target.handle(), sms);
            const auto typed = std::chrono::steady_clock::now();
            if (target.textOnceAsLongAs(expected) != expected) {
                std::fprintf(stderr, "%s run %d: the text arrived incomplete\n", route, run + 1);
                return 1;
            }
            const auto done = std::chrono::steady_clock::now();
            received.push_back(std::chrono::duration<double, std::milli>(done - start).count());
            std::printf("%s run %d: typeText %.1f ms, all received after %.1f ms\n", route, run + 1,
                        std::chrono::duration<double, std::milli>(typed - start).count(), received.back());
        }
        std::sort(received.begin(), received.end());
        std::printf("%s: 70 Chinese characters, %d runs: median %.1f ms, min %.1f, max %.1f\n", route, runs,
                    received[received.size() / 2], received.front(), received.back());
    }
    std::fflush(stdout);
    return 0;
}
