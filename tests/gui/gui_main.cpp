// Test entry for widget tests: the QApplication exists only when tests run, not when they are listed.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>

#include "gui/UiFont.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return RUN_ALL_TESTS();
    }
    // Widget tests run offscreen even under Xvfb: focus and activation there do not depend on a window
    // manager. Tests of real window input choose xcb themselves (QT_QPA_PLATFORM=xcb).
    // (Under Wine no QT_* variable reaches the program: offscreen it is, the fonts as VELQUIN_TEST_FONTDIR says.)
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsSet("VELQUIN_TEST_FONTDIR")) qputenv("QT_QPA_FONTDIR", qgetenv("VELQUIN_TEST_FONTDIR"));
    QApplication app(argc, argv);
    // Widgets are measured in the font the client draws them with.
    velquin::gui::applyUiFont();
    return RUN_ALL_TESTS();
}
