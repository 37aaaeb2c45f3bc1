// The program entry with a window: sound thread, window, message loop.
#include <QApplication>
#include <QTimer>

#include <clocale>
#include <fstream>
#include <future>
#include <iostream>

#include "host/common/app_options.h"
#include "host/common/host_base.h"
#include "host/config/config_file.h"
#include "host/common/scenario.h"
#include "host/common/sound.h"
#include "host/qt/close_signals.h"
#include "host/qt/gauge_window.h"
#include "host/qt/window_host.h"
#include "host/qt/window_control.h"
#include "host/qt/window_scenario.h"
#include "host/common/control_server.h"
#include "platform/platform.h"

namespace gzhost {

namespace {

// Reads the scenario before any window opens, so a script that does not
// parse ends with its message and status 2 at once.
bool LoadScenario(const std::string& path, std::vector<ScenarioCommand>& commands, std::string& name) {
    ParseResult parsed;
    name = path;
    if (path == "-") {
        name = "<stdin>";
        parsed = ParseScenario(std::cin, name);
    } else {
        std::ifstream in(path);
        if (!in) {
            std::cerr << "gzsim: cannot open scenario " << path << "\n";
            return false;
        }
        parsed = ParseScenario(in, name);
    }
    if (!parsed.error.empty()) {
        std::cerr << "gzsim: " << parsed.error << "\n";
        return false;
    }
    commands = std::move(parsed.commands);
    return true;
}

// The user's window settings, beside the host configuration's fallback
// place; none when no configuration directory can be named.
QString WindowSettingsPath() {
    const std::string dir = UserConfigDir();
    return dir.empty() ? QString() : QString::fromStdString(dir + "/window.ini");
}

}  // namespace

int RunWindowHost(const AppOptions& options, int argc, char** argv) {
    std::vector<ScenarioCommand> commands;
    std::string scriptName;
    if (!options.scriptPath.empty() && !LoadScenario(options.scriptPath, commands, scriptName)) return 2;
    std::unique_ptr<ControlServer> control;
    if (!ControlServer::OpenOption(options.controlPath, control)) return 2;

    // Without a display Qt would abort with a message about plugins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::cerr << "gzsim: no display to open the window on (DISPLAY is not set); use --headless\n";
        return 2;
    }
    // The face picture decodes while Qt connects to the display: the splash
    // comes that much sooner.
    HostOptions hostOptions = options.host;
    if (hostOptions.programDir.empty()) hostOptions.programDir = ExecutableDir();
    std::future<std::vector<uint32_t>> face = std::async(std::launch::async, LoadFacePicture, hostOptions);
    QApplication app(argc, argv);
    // Qt takes the user's locale for the C library too; the firmware's
    // numbers (display, transmitted lines, log) are always written with a
    // decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("gzsim"));
    QApplication::setApplicationVersion(QStringLiteral(GZ_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("gzsim"));

    WindowHost host(options.host, face.get());
    if (!host.SerialReady()) return 2;
    // Another program may follow the trace as the window runs.
    if (!StartTraceOption(host.Trace(), options.host.tracePath, true)) return 2;
    platform::SetHost(&host);
    CatchCloseSignals();
    StartSoundThread(host.Options().programDir, false);

    int status = 0;
    {
        GaugeWindow window(host, nullptr, WindowSettingsPath());
        CloseOnSignal closeOnSignal(&window);
        if (!window.HasRememberedGeometry()) window.FitToScreen();
        if (!options.recordPath.empty() &&
            !window.StartSessionRecording(QString::fromStdString(options.recordPath), false)) {
            std::cerr << "gzsim: --record: cannot write " << options.recordPath << "\n";
            return 2;
        }
        std::unique_ptr<WindowControl> live;
        if (control != nullptr) live = std::make_unique<WindowControl>(std::move(control), window, host);
        window.show();
        if (!options.scriptPath.empty()) {
            QTimer::singleShot(0, &window, [&] {
                const RunResult result = RunWindowScenario(window, host, commands, scriptName);
                status = result.status;
            });
        }
        const int loopStatus = app.exec();
        if (status == 0) status = loopStatus;
        // As a shell reports a program ended by that signal.
        if (closeOnSignal.Received() != 0) status = 128 + closeOnSignal.Received();
    }
    StopSoundThread(true);
    platform::SetHost(nullptr);
    return status;
}

}  // namespace gzhost
