// What the four gauge keys do on the screen the gauge shows now, so that a
// newcomer is never left guessing: a short line for the status bar and the
// same in full for the Keys and shortcuts dialog.
#pragma once

#include <QString>

#include <array>

#include "firmware/firmware.h"

namespace gzhost {

struct ScreenKeys {
    QString screen;  // the screen's name, empty while the gauge is off
    // What a short press of each physical key does (KeyIndex order); empty
    // for a key that does nothing there.
    std::array<QString, kKeyCount> press;
    // Long presses and what else the screen asks to know (empty: nothing).
    QString note;
};

// From the gauge's screen, its display orientation (the flipped display
// swaps the keys as the gauge does) and the soft keys' actions.
ScreenKeys KeysOnScreen(const FirmwareSnapshot& gauge);
// "Menu: S up · Space down · D open · A back", each key named by its first
// keyboard key.
QString ScreenKeysLine(const ScreenKeys& keys);
// A paragraph for the dialog: the screen, every key with its press, and
// the long presses.
QString ScreenKeysHtml(const ScreenKeys& keys);

}  // namespace gzhost
