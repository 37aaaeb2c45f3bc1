// The window's keyboard, written once: the key handler, the menus'
// shortcuts, the Keys and shortcuts dialog (F1), the picture's tooltip and
// the README's key table all read this table.
#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <span>

namespace gzhost {

enum class KeyAction {
    GaugeLeft,
    GaugeMiddle,
    GaugeRight,
    GaugeBottom,
    ForceUp,
    ForceDown,
    ForceUpLarge,
    ForceDownLarge,
    ForceZero,
    Pause,
    Step,
    Slower,
    Faster,
    PowerCycle,
    RunScenario,
    RecordDisplay,
    RecordSession,
    SaveDisplay,
    SaveFace,
    ZoomFit,
    ZoomActual,
    ZoomDouble,
    SidePanel,
    Shortcuts,
    Close,
};

struct KeyBinding {
    KeyAction action;
    // The first `shown` keys are named in help; the others are quiet
    // alternatives (the keypad's Enter, Ctrl++ beside Ctrl+=).
    std::array<QKeyCombination, 3> keys;
    int shown;
    const char* does;  // untranslated; KeyBindingText translates it
};

// Every binding, in the order help lists them.
std::span<const KeyBinding> KeyBindings();
// What a binding does, translated.
QString KeyBindingText(const KeyBinding& binding);

// The action of a key pressed without modifiers that the window itself
// handles wherever the focus is (gauge keys, force, Escape); none for any
// other key.
std::optional<KeyAction> PlainKeyAction(int qtKey);
// The shortcuts an action's menu item carries: its keys with a modifier,
// and function keys.
QList<QKeySequence> MenuShortcuts(KeyAction action);
// The gauge key (KeyIndex) an action presses; -1 for the others.
int GaugeKeyOf(KeyAction action);

enum class KeyNameStyle { Symbols, Words };
// One key as help names it: "Enter" for Return, arrows as ← or Left.
QString KeyName(QKeyCombination key, KeyNameStyle style = KeyNameStyle::Symbols);
// The named keys of an action: "A or ←".
QString KeyNames(KeyAction action, KeyNameStyle style = KeyNameStyle::Symbols);
// The first key named for an action ("A"), as the status line names it.
QString FirstKeyName(KeyAction action);

// The dialog's table of every binding (rich text).
QString ShortcutTableHtml();
// The picture's tooltip: the mouse, and the four keys on the keyboard.
QString GaugeKeysToolTip();

}  // namespace gzhost
