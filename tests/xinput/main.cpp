// The window driven by real X input (xdotool through the X server), as a
// user's clicks reach it. Needs an X server: CTest runs this program under
// xvfb-run; without one every test is skipped with the reason.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include <clocale>
#include <cstdlib>
#include <string>

#include "xinput_fixture.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string& skip = gztest::XInputSkipReason();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        skip = "no X server (DISPLAY is not set); run under xvfb-run -a, as ctest does";
    } else if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        skip = "xdotool is not installed (scripts/install-deps.sh installs it)";
    }
    if (!skip.empty()) {
        std::fprintf(stderr, "X input tests skipped: %s\n", skip.c_str());
        return RUN_ALL_TESTS();
    }
    // The real X server, whatever the test environment says.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
