// What a transmitted line costs the window in memory while it is kept: the
// window shown offscreen with its side panel, lines sent as the gauge's
// export sends them (each reaches the Data page, the log and the host's
// list), and malloc's bytes in use (mallinfo2) before and after.
//
//     panel_line_memory [LINES]      (default 2000)
//
// Prints the bytes in use a line, once with the Data page on show and once
// with the Log page; run with QT_QPA_PLATFORM=offscreen.
#include <malloc.h>

#include <QApplication>
#include <QTabWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/qt/gauge_window.h"
#include "host/qt/side_panel.h"
#include "host/qt/window_host.h"
#include "platform/platform.h"

namespace {

size_t InUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A reading as the export sends it, a different one each line.
std::string Reading(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%7.2f\tN\r\n", (n % 9000) / 100.0);
    return text;
}

double BytesPerLine(gzhost::WindowHost& host, gzhost::GaugeWindow& window, int lines, int& sent) {
    const auto send = [&](int count) {
        // An export comes a few lines a tick.
        for (int i = 0; i < count; ++i) {
            host.DataOutput(Reading(sent++).c_str());
            if (i % 4 == 3 || i == count - 1) {
                window.Panel()->Update();
                QApplication::processEvents();
            }
        }
    };
    send(200);  // what the first lines set up once
    malloc_trim(0);
    const size_t before = InUse();
    send(lines);
    malloc_trim(0);
    return (static_cast<double>(InUse()) - static_cast<double>(before)) / lines;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (lines <= 0) {
        std::fprintf(stderr, "usage: panel_line_memory [LINES]\n");
        return 2;
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("gzlinemem." + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::create_directories(dir);
    gzhost::HostOptions options;
    options.dataDir = options.programDir = options.runtimeDir = dir.string();
    {
        gzhost::WindowHost host(options);
        platform::SetHost(&host);
        gzhost::GaugeWindow window(host);
        window.SetTicking(false);
        window.show();
        window.Panel()->show();
        int sent = 0;
        for (int tab = 0; tab < 2; ++tab) {
            window.Panel()->Tabs()->setCurrentIndex(tab);
            std::printf("%s page on show: %.0f bytes in use a line over %d lines\n", tab == 0 ? "Data" : "Log",
                        BytesPerLine(host, window, lines, sent), lines);
        }
        platform::SetHost(nullptr);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
