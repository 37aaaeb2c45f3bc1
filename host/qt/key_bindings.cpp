/*
 * Keeps one constant table that binds each KeyAction to up to three key combinations, a count of
 * how many of them help names, and an untranslated description, and every public function here
 * reads that table. IsPlain splits the keys into two routes: unmodified non-function keys go to
 * the window's own handler through PlainKeyAction, and all other keys become menu shortcuts
 * through MenuShortcuts. KeyName, KeyNames, ShortcutTableHtml and GaugeKeysToolTip build help text
 * from the same entries, naming only the first `shown` keys. Descriptions are translated at lookup
 * time in the "KeyBindings" context.
 */
#include "host/qt/key_bindings.h"

#include <QCoreApplication>

#include "firmware/firmware.h"

namespace gzhost {

namespace {

// Fills unused key slots; IsKey filters it out, so it never matches a pressed key or becomes a
// shortcut.
constexpr QKeyCombination kNone{Qt::Key_unknown};
constexpr QKeyCombination Ctrl(Qt::Key key) { return QKeyCombination(Qt::ControlModifier, key); }

// Help lists the entries in this order, and table order also decides which entry PlainKeyAction
// matches first. Every KeyAction must appear here, or BindingOf reaches Q_UNREACHABLE. Keys after
// the first `shown` still work but are never named, for example the keypad Enter for GaugeMiddle
// and Ctrl++ for Faster. QT_TRANSLATE_NOOP only marks the strings for extraction, so the table
// stays constexpr.
constexpr KeyBinding kBindings[] = {
    {KeyAction::GaugeLeft, {Qt::Key_A, Qt::Key_Left, kNone}, 2, QT_TRANSLATE_NOOP("KeyBindings", "left gauge key")},
    {KeyAction::GaugeMiddle,
     {Qt::Key_S, Qt::Key_Return, Qt::Key_Enter},
     2,
     QT_TRANSLATE_NOOP("KeyBindings", "middle gauge key (power; hold 3 s to switch off)")},
    {KeyAction::GaugeRight, {Qt::Key_D, Qt::Key_Right, kNone}, 2, QT_TRANSLATE_NOOP("KeyBindings", "right gauge key")},
    {KeyAction::GaugeBottom, {Qt::Key_Space, kNone, kNone}, 1, QT_TRANSLATE_NOOP("KeyBindings", "bottom gauge key (zero)")},
    {KeyAction::ForceUp, {Qt::Key_Up, kNone, kNone}, 1, QT_TRANSLATE_NOOP("KeyBindings", "force one step up")},
    {KeyAction::ForceDown, {Qt::Key_Down, kNone, kNone}, 1, QT_TRANSLATE_NOOP("KeyBindings", "force one step down")},
    {KeyAction::ForceUpLarge, {Qt::Key_PageUp, kNone, kNone}, 1, QT_TRANSLATE_NOOP("KeyBindings", "force a large step up")},
    {KeyAction::ForceDownLarge,
     {Qt::Key_PageDown, kNone, kNone},
     1,
     QT_TRANSLATE_NOOP("KeyBindings", "force a large step down")},
    {KeyAction::ForceZero, {Qt::Key_Home, kNone, kNone}, 1, QT_TRANSLATE_NOOP("KeyBindings", "zero force")},
    {KeyAction::Pause, {Ctrl(Qt::Key_Space), kNone, kNone}, 1, QT_TRANSLATE_NOOP("KeyBindings", "pause / resume the gauge's clock")},
    {KeyAction::Step, {Ctrl(Qt::Key_Period), kNone, kNone}, 1, QT_TRANSLATE_NOOP("KeyBindings", "one 50 ms step (pauses)")},
    {KeyAction::Slower, {Ctrl(Qt::Key_Minus), kNone, kNone}, 1, QT_TRANSLATE_NOOP("KeyBindings", "slower (down to 0.25\u00d7)")},
    {KeyAction::Faster,
     {Ctrl(Qt::Key_Equal), Ctrl(Qt::Key_Plus), kNone},
     1,
     QT_TRANSLATE_NOOP("KeyBindings", "faster (up to 10\u00d7)")},
    {KeyAction::PowerCycle, {Ctrl(Qt::Key_R), kNone, kNone}, 1, QT_TRANSLATE_NOOP("KeyBindings", "power cycle")},
    {KeyAction::RunScenario, {Ctrl(Qt::Key_O), kNone, kNone}, 1, QT_TRANSLATE_NOOP("KeyBindings", "run a scenario")},
    {KeyAction::RecordDisplay,
     {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_R), kNone, kNone},
     1,
     QT_TRANSLATE_NOOP("KeyBindings", "record the display to an animated PNG (again: stop)")},
    {KeyAction::RecordSession,
     {QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_R), kNone, kNone},
     1,
     QT_TRANSLATE_NOOP("KeyBindings", "record the session as a scenario (again: stop)")},
    {KeyAction::SaveDisplay, {Ctrl(Qt::Key_S), kNone, kNone}, 1, QT_TRANSLATE_NOOP("KeyBindings", "save the display as PNG")},
    {KeyAction::SaveFace,
     {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S), kNone, kNone},
     1,
     QT_TRANSLATE_NOOP("KeyBindings", "save the whole gauge picture as PNG")},
    {KeyAction::ZoomFit, {Ctrl(Qt::Key_0), kNone, kNone}, 1, QT_TRANSLATE_NOOP("KeyBindings", "zoom to fit")},
    {KeyAction::ZoomActual, {Ctrl(Qt::Key_1), kNone, kNone}, 1, QT_TRANSLATE_NOOP("KeyBindings", "zoom 1\u00d7")},
    {KeyAction::ZoomDouble, {Ctrl(Qt::Key_2), kNone, kNone}, 1, QT_TRANSLATE_NOOP("KeyBindings", "zoom 2\u00d7")},
    {KeyAction::SidePanel, {Ctrl(Qt::Key_D), kNone, kNone}, 1, QT_TRANSLATE_NOOP("KeyBindings", "side panel")},
    {KeyAction::Shortcuts, {Qt::Key_F1, kNone, kNone}, 1, QT_TRANSLATE_NOOP("KeyBindings", "these keys and shortcuts")},
    {KeyAction::Close, {Qt::Key_Escape, Ctrl(Qt::Key_Q), kNone}, 2, QT_TRANSLATE_NOOP("KeyBindings", "close the simulator")},
};

bool IsKey(QKeyCombination key) { return key.key() != Qt::Key_unknown; }

// Relies on Qt's F1..F35 codes being contiguous; F1 (Shortcuts) is therefore not plain and goes to
// the menu.
bool IsFunctionKey(Qt::Key key) { return key >= Qt::Key_F1 && key <= Qt::Key_F35; }

// Keys without a modifier that are not function keys are the window's own:
// a menu item would take them from the force field and the lists.
bool IsPlain(QKeyCombination key) {
    // A kNone slot also has no modifiers and so passes this test, which is why callers check IsKey
    // as well.
    return key.keyboardModifiers() == Qt::NoModifier && !IsFunctionKey(key.key());
}

// Does a linear search in which the first entry with the action wins. Precondition: the action is
// in kBindings; otherwise Q_UNREACHABLE makes the behaviour undefined.
const KeyBinding& BindingOf(KeyAction action) {
    for (const KeyBinding& b : kBindings) {
        if (b.action == action) return b;
    }
    Q_UNREACHABLE();
}

}  // namespace

std::span<const KeyBinding> KeyBindings() { return kBindings; }

QString KeyBindingText(const KeyBinding& binding) {
    // Translating on each call means a translator installed after startup takes effect; without a
    // translation, Qt returns the source text.
    return QCoreApplication::translate("KeyBindings", binding.does);
}

// Only the key code is compared, because plain keys carry no modifiers. For example, Key_Return
// gives GaugeMiddle, Key_Escape gives Close, and Key_F1 gives nothing because function keys are
// not plain.
std::optional<KeyAction> PlainKeyAction(int qtKey) {
    for (const KeyBinding& b : kBindings) {
        for (QKeyCombination key : b.keys) {
            if (IsKey(key) && IsPlain(key) && key.key() == qtKey) return b.action;
        }
    }
    return std::nullopt;
}

// For Close, Escape is plain and stays with PlainKeyAction, so the menu item gets only Ctrl+Q. For
// Faster, both Ctrl+= and Ctrl++ are added even though help names only the first.
QList<QKeySequence> MenuShortcuts(KeyAction action) {
    QList<QKeySequence> shortcuts;
    for (QKeyCombination key : BindingOf(action).keys) {
        if (IsKey(key) && !IsPlain(key)) shortcuts += QKeySequence(key);
    }
    return shortcuts;
}

// Maps the four gauge actions to the firmware's key indices. The -1 for any other action is out of
// range for KeyPictureRect, which returns an empty rectangle for it.
int GaugeKeyOf(KeyAction action) {
    switch (action) {
        case KeyAction::GaugeLeft: return kKeyLeft;
        case KeyAction::GaugeMiddle: return kKeyMiddle;
        case KeyAction::GaugeRight: return kKeyRight;
        case KeyAction::GaugeBottom: return kKeyBottom;
        default: return -1;
    }
}

// Special names apply only to unmodified keys, and Return reads "Enter" in both styles. Any key
// with a modifier falls through to Qt's PortableText, so Ctrl+Shift+R stays "Ctrl+Shift+R".
QString KeyName(QKeyCombination key, KeyNameStyle style) {
    const bool symbols = style == KeyNameStyle::Symbols;
    if (key.keyboardModifiers() == Qt::NoModifier) {
        switch (key.key()) {
            case Qt::Key_Left: return symbols ? QStringLiteral("\u2190") : QStringLiteral("Left");
            case Qt::Key_Right: return symbols ? QStringLiteral("\u2192") : QStringLiteral("Right");
            case Qt::Key_Up: return symbols ? QStringLiteral("\u2191") : QStringLiteral("Up");
            case Qt::Key_Down: return symbols ? QStringLiteral("\u2193") : QStringLiteral("Down");
            case Qt::Key_Return: return QStringLiteral("Enter");
            case Qt::Key_Escape: return symbols ? QStringLiteral("Esc") : QStringLiteral("Escape");
            case Qt::Key_PageUp: return symbols ? QStringLiteral("PgUp") : QStringLiteral("Page Up");
            case Qt::Key_PageDown: return symbols ? QStringLiteral("PgDn") : QStringLiteral("Page Down");
            default: break;
        }
    }
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

// Only the first `shown` keys are joined. For example, GaugeLeft with shown 2 gives "A or ←" with
// Symbols and "A or Left" with Words; the separator is translated too.
QString KeyNames(KeyAction action, KeyNameStyle style) {
    const KeyBinding& b = BindingOf(action);
    QStringList names;
    for (int i = 0; i < b.shown; ++i) names += KeyName(b.keys[static_cast<size_t>(i)], style);
    return names.join(QCoreApplication::translate("KeyBindings", " or "));
}

// Every entry's first slot holds a real key, so keys[0] always names something; the name uses the
// default Symbols style.
QString FirstKeyName(KeyAction action) { return KeyName(BindingOf(action).keys[0]); }

QString ShortcutTableHtml() {
    QString html = QStringLiteral("<table>");
    for (const KeyBinding& b : kBindings) {
        QStringList names;
        for (int i = 0; i < b.shown; ++i) {
            // Each name is escaped before it is wrapped in bold, so a key name containing a
            // character such as "<" cannot break the table markup.
            names += QStringLiteral("<b>%1</b>").arg(KeyName(b.keys[static_cast<size_t>(i)]).toHtmlEscaped());
        }
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                    .arg(names.join(QCoreApplication::translate("KeyBindings", " or ")), KeyBindingText(b).toHtmlEscaped());
    }
    return html + QStringLiteral("</table>");
}

// The translated template is filled with each gauge action's named keys, so %1 becomes "A or ←".
QString GaugeKeysToolTip() {
    return QCoreApplication::translate("KeyBindings",
                                       "Click the gauge's keys with the mouse.\n"
                                       "Keyboard: %1 left, %2 middle (hold 3 s: power off),\n"
                                       "%3 right, %4 bottom; a key stays pressed while held.\n"
                                       "A key the gauge reads as held is drawn pressed.")
        .arg(KeyNames(KeyAction::GaugeLeft), KeyNames(KeyAction::GaugeMiddle), KeyNames(KeyAction::GaugeRight),
             KeyNames(KeyAction::GaugeBottom));
}

}  // namespace gzhost
