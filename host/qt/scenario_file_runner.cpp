/*
 * Reads and parses a scenario file at once, showing a warning box when it cannot be opened or does
 * not parse, then runs its commands from the event loop on the window and reports how the run
 * ended. The window's running flag is set before the run is queued and cleared when it returns, so
 * a second Run in between is refused with a status message.
 */
#include "host/qt/scenario_file_runner.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include <fstream>

#include "host/common/scenario.h"
#include "host/qt/gauge_window.h"
#include "host/qt/window_scenario.h"

namespace gzhost {

ScenarioFileRunner::ScenarioFileRunner(GaugeWindow& window, WindowHost& host)
    : QObject(&window), window_(window), host_(host) {}

bool ScenarioFileRunner::Run(const QString& path) {
    if (window_.ScenarioRunning()) {
        window_.statusBar()->showMessage(tr("A scenario is running already"), 5000);
        return false;
    }
    std::ifstream in(path.toStdString());
    if (!in) {
        QMessageBox::warning(&window_, tr("Run scenario"), tr("Cannot open %1.").arg(path));
        return false;
    }
    ParseResult parsed = ParseScenario(in, path.toStdString());
    if (!parsed.error.empty()) {
        QMessageBox::warning(&window_, tr("Run scenario"), QString::fromStdString(parsed.error));
        return false;
    }
    // Set here rather than inside the queued call: a second Run before the timer fires would
    // otherwise pass the check above.
    window_.SetScenarioRunning(true);
    const std::string baseDir = QFileInfo(path).absolutePath().toStdString();
    // Started from the event loop, never from inside a tick or a hold.
    QTimer::singleShot(0, this, [this, path, baseDir, commands = std::move(parsed.commands)] {
        QStatusBar* status = window_.statusBar();
        status->showMessage(tr("Running %1").arg(QFileInfo(path).fileName()));
        const RunResult result = RunWindowScenario(window_, host_, commands, path.toStdString(), baseDir, false);
        // Cleared before the close check, so the flag never stays set when the window closed
        // during the run.
        window_.SetScenarioRunning(false);
        // A window closed during the run gets no message and emits no Finished.
        if (window_.IsClosed()) return;
        if (result.status == 0) {
            status->showMessage(tr("%1 ran to its end").arg(QFileInfo(path).fileName()), 8000);
        } else {
            status->clearMessage();
            QMessageBox::warning(&window_, tr("Scenario"), QString::fromStdString(result.message));
        }
        emit Finished(result.status, QString::fromStdString(result.message));
    });
    return true;
}

}  // namespace gzhost
