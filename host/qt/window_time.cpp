// The window's side of the tick pump: what it shows after each tick, the
// time controls in the menu and the tool bar, and the clock's label.
#include <QAction>
#include <QActionGroup>

#include <cmath>

#include "host/qt/face_view.h"
#include "host/qt/force_control.h"
#include "host/qt/gauge_window.h"
#include "host/qt/label_text.h"
#include "host/qt/screen_keys_label.h"
#include "host/qt/side_panel.h"
#include "host/qt/window_host.h"

namespace gzhost {

void GaugeWindow::AfterTick() {
    ShowPowerOnNotice();
    force_->Refresh();
    view_->SetPressedKey(host_.PressedKey());
    view_->FlushChanges();
    screenKeys_->Update(host_.PressedKey());
    panel_->Update();
    recorder_.AddFrame();
    ShowTimeStatus();
}

void GaugeWindow::ShowTimeControls() {
    if (pauseAction_ != nullptr && pauseAction_->isChecked() != Paused()) pauseAction_->setChecked(Paused());
    if (speedGroup_ != nullptr) {
        for (QAction* a : speedGroup_->actions()) {
            if (std::abs(a->data().toDouble() - Speed()) < 1e-9) a->setChecked(true);
        }
    }
    ShowTimeStatus();
}

void GaugeWindow::ShowTimeStatus() {
    if (timeStatus_ == nullptr) return;
    const SimClock& clock = host_.Clock();
    const uint32_t ms = clock.NowMs();
    // Running, the clock shows whole seconds: tenths would repaint the label
    // ten times a second, most of what the window costs while the reading
    // is steady. Paused (and stepping), the tenths show where it stands.
    const auto shown = std::make_tuple(clock.Paused() ? ms / 100 : ms / 1000, clock.Paused(), clock.Speed(),
                                       pump_->Holding(), (Recording() ? 1 : 0) | (RecordingSession() ? 2 : 0) |
                                                     (controlConnected_ ? 4 : 0));
    if (shown == timeStatusShown_) return;
    timeStatusShown_ = shown;
    QString text = clock.Paused() ? QStringLiteral("%1.%2 s").arg(ms / 1000).arg((ms % 1000) / 100)
                                  : QStringLiteral("%1 s").arg(ms / 1000);
    if (clock.Paused()) {
        text += tr(" \u2013 paused");
    } else if (std::abs(clock.Speed() - 1.0) > 1e-9) {
        text += QStringLiteral(" \u2013 %1\u00d7").arg(clock.Speed());
    }
    if (pump_->Holding()) text += tr(" \u2013 gauge busy");
    if (Recording()) text += tr(" \u2013 \u25cf recording");
    if (RecordingSession()) text += tr(" \u2013 \u25cf recording session");
    if (controlConnected_) text += tr(" \u2013 control client connected");
    timeStatus_->SetText(text);
}

}  // namespace gzhost
