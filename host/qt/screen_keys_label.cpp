#include "host/qt/screen_keys_label.h"

#include "firmware/firmware.h"
#include "host/qt/key_bindings.h"
#include "host/qt/screen_keys.h"

namespace gzhost {

ScreenKeysLabel::ScreenKeysLabel(QWidget* parent) : QLabel(parent) { setAccessibleName(tr("Gauge keys")); }

void ScreenKeysLabel::Update(int pressedKey) {
    // The live reading is cheap; the snapshot (with the settings and the
    // data memory) is taken only when the screen or a key changed.
    const LiveReading live = TakeLiveReading();
    const auto now = std::make_tuple(live.screen, static_cast<int>(live.poweredOff), pressedKey);
    if (now == shown_) return;
    shown_ = now;
    setText(ScreenKeysLine(KeysOnScreen(TakeSnapshot())) +
            tr(" \u2014 %1: all keys").arg(FirstKeyName(KeyAction::Shortcuts)));
}

}  // namespace gzhost
