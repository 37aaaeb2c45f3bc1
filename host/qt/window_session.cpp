// Recording the window's session as a scenario (File menu, --record).
#include <QComboBox>
#include <QStatusBar>

#include <cstdio>

#include "host/common/power_cycle.h"
#include "host/qt/gauge_window.h"
#include "host/qt/window_host.h"

namespace gzhost {

// Returns false and changes nothing while a session recording is already active.
bool GaugeWindow::StartSessionRecording(const QString& path, bool powerCycle) {
    if (RecordingSession()) return false;
    // The power cycle and the start are one step between ticks; inside a
    // tick (the power-on splash holds one) neither can be.
    if (pump_->InTick()) {
        statusBar()->showMessage(tr("The gauge is busy: start recording the session in a moment"), 5000);
        return false;
    }
    pump_->LeaveGathering();
    // The power cycle comes before Begin, so the recording starts from the freshly powered-on
    // gauge.
    if (powerCycle) PowerCycleGauge(host_);
    std::string error;
    // Begin is given the data directory and the current capacity and model rows; on failure, error
    // holds the message shown for 8 seconds.
    const bool ok = host_.Recorder().Begin(path.toStdString(), host_.Options().dataDir,
                                           capacityList_->currentIndex(), modelList_->currentIndex(), error);
    if (!ok) {
        statusBar()->showMessage(QString::fromStdString(error), 8000);
        return false;
    }
    // The menu action is set only when it disagrees, so a call made by toggling that action does
    // not set it again.
    if (sessionAction_ != nullptr && !sessionAction_->isChecked()) sessionAction_->setChecked(true);
    statusBar()->showMessage(tr("Recording the session to %1").arg(path), 5000);
    ShowTimeStatus();
    return true;
}

bool GaugeWindow::StopSessionRecording() {
    if (!RecordingSession()) return false;
    // Read before End so the message can still name the file.
    const QString path = QString::fromStdString(host_.Recorder().Path());
    std::string error;
    // End is given the display's current pixels, the picture the session ends on.
    const bool ok = host_.Recorder().End(host_.DisplayPixels(), error);
    if (sessionAction_ != nullptr && sessionAction_->isChecked()) sessionAction_->setChecked(false);
    statusBar()->showMessage(ok ? tr("Session saved as scenario %1").arg(path) : QString::fromStdString(error),
                             8000);
    // A failed save is also printed to standard error, because the status bar message disappears
    // after 8 seconds.
    if (!ok) std::fprintf(stderr, "gzsim: %s\n", error.c_str());
    ShowTimeStatus();
    return ok;
}

bool GaugeWindow::RecordingSession() const { return host_.Recorder().Active(); }

void GaugeWindow::SetControlConnected(bool connected) {
    // A repeated call with the same state does nothing, so the status label is refreshed only on a
    // change.
    if (connected == controlConnected_) return;
    controlConnected_ = connected;
    ShowTimeStatus();
}

}  // namespace gzhost
