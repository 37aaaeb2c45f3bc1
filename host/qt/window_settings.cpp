// What the window remembers for the user between runs (not the gauge's
// host configuration file): geometry, panel layout, lists, force and zoom.
#include <QComboBox>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>

#include "host/common/controls.h"
#include "host/qt/gauge_window.h"
#include "host/qt/force_control.h"
#include "host/qt/side_panel.h"
#include "host/qt/window_host.h"

namespace gzhost {

namespace {

// Written with every save and required on every restore; a file with another version, or none, is
// ignored whole. It is also the version handed to saveState and restoreState.
constexpr int kSettingsVersion = 1;

}  // namespace

void GaugeWindow::RestoreSettings() {
    // An empty settings path means nothing is read or written.
    if (settingsPath_.isEmpty()) return;
    QSettings s(settingsPath_, QSettings::IniFormat);
    if (s.value(QStringLiteral("version")).toInt() != kSettingsVersion) return;
    const QByteArray geometry = s.value(QStringLiteral("window/geometry")).toByteArray();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
    const QByteArray state = s.value(QStringLiteral("window/state")).toByteArray();
    if (!state.isEmpty()) restoreState(state, kSettingsVersion);
    const int tab = s.value(QStringLiteral("panel/tab"), -1).toInt();
    // The saved tab is used only if the panel still has that index; -1 when absent fails the
    // check.
    if (tab >= 0 && tab < panel_->Tabs()->count()) panel_->Tabs()->setCurrentIndex(tab);
    const int zoom = s.value(QStringLiteral("window/zoom"), 0).toInt();
    // Only 0 to 2 are cast to Zoom; any other value leaves the zoom as it is.
    if (zoom >= 0 && zoom <= 2) SetZoom(static_cast<Zoom>(zoom));
    bool ok = false;
    const int position = s.value(QStringLiteral("gauge/force")).toInt(&ok);
    // The ok flag tells a missing or non-numeric entry from a stored 0, and positions outside the
    // slider's range are dropped.
    if (ok && position >= platform::kSliderMin && position <= platform::kSliderMax) SetSliderPosition(position);
    // Chosen before the first tick: the simulated device answers the first
    // power-on with them, as it does every later one.
    const int capacity = s.value(QStringLiteral("gauge/capacity"), -1).toInt();
    const int model = s.value(QStringLiteral("gauge/model"), -1).toInt();
    // -1 when absent leaves the lists as they are; other indices go on unchecked here.
    if (capacity >= 0) ChooseCapacity(capacity);
    if (model >= 0) ChooseModel(model);
}

// True only when RestoreSettings would restore a geometry: the same version check and a non-empty
// geometry entry.
bool GaugeWindow::HasRememberedGeometry() const {
    if (settingsPath_.isEmpty()) return false;
    QSettings s(settingsPath_, QSettings::IniFormat);
    return s.value(QStringLiteral("version")).toInt() == kSettingsVersion &&
           !s.value(QStringLiteral("window/geometry")).toByteArray().isEmpty();
}

void GaugeWindow::SaveSettings() {
    if (settingsPath_.isEmpty()) return;
    QSettings s(settingsPath_, QSettings::IniFormat);
    s.setValue(QStringLiteral("version"), kSettingsVersion);
    s.setValue(QStringLiteral("window/geometry"), saveGeometry());
    s.setValue(QStringLiteral("window/state"), saveState(kSettingsVersion));
    s.setValue(QStringLiteral("window/zoom"), static_cast<int>(zoom_));
    s.setValue(QStringLiteral("panel/tab"), panel_->Tabs()->currentIndex());
    s.setValue(QStringLiteral("gauge/force"), Slider()->value());
    s.setValue(QStringLiteral("gauge/capacity"), capacityList_->currentIndex());
    s.setValue(QStringLiteral("gauge/model"), modelList_->currentIndex());
    // sync writes the file now instead of when s is destroyed, and reads back changes made to it
    // elsewhere.
    s.sync();
}

}  // namespace gzhost
