#include "host/qt/screen_keys.h"

#include <QCoreApplication>
#include <QStringList>

#include <utility>

#include "host/qt/key_bindings.h"

namespace gzhost {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("ScreenKeys", text); }

// What a soft key's assigned action does (the settings' menu ids).
QString SoftKeyAction(int32_t action) {
    switch (action) {
        case 1167: return Tr("send the reading");
        case 1168: return Tr("next unit");
        case 1169: return Tr("save the reading");
        case 1170: return Tr("next mode");
        case 1171: return Tr("data memory");
        case 1172: return Tr("start / stop the test");
        case 1173: return Tr("stand back to start");
        default: return QString();
    }
}

constexpr KeyAction kGaugeKeys[kKeyCount] = {KeyAction::GaugeLeft, KeyAction::GaugeMiddle, KeyAction::GaugeRight,
                                             KeyAction::GaugeBottom};

// The keys by what they do on the screens that swap left and right on a
// flipped display (main, test, data memory, info).
void SwapSides(ScreenKeys& keys) { std::swap(keys.press[kKeyLeft], keys.press[kKeyRight]); }

}  // namespace

ScreenKeys KeysOnScreen(const FirmwareSnapshot& gauge) {
    ScreenKeys keys;
    auto& press = keys.press;
    if (gauge.poweredOff != 0) {
        press[kKeyMiddle] = Tr("switch on");
        return keys;
    }
    const bool flipped = gauge.displayFlipped != 0;
    // The power key: the middle key held 3 s, or on a flipped display the
    // bottom key held 3.5 s.
    const QString powerOff = flipped ? Tr("Hold %1 3.5 s to switch off.").arg(FirstKeyName(KeyAction::GaugeBottom))
                                     : Tr("Hold %1 3 s to switch off.").arg(FirstKeyName(KeyAction::GaugeMiddle));
    switch (gauge.screen) {
        case kScreenMenu:
            keys.screen = Tr("Menu");
            press = {Tr("back"), Tr("up"), Tr("open"), Tr("down")};
            // On a flipped display the physical middle key plays the bottom
            // key's part (below), so it is the one held.
            keys.note = Tr("A choice is taken by going back from it. ") +
                        (flipped ? Tr("Hold %1 3.5 s to switch off.").arg(FirstKeyName(KeyAction::GaugeMiddle))
                                 : powerOff);
            break;
        case kScreenMain:
        case kScreenTest:
            keys.screen = gauge.screen == kScreenMain ? Tr("Main screen") : Tr("Test screen");
            press = {SoftKeyAction(gauge.settings.softkey1_action), Tr("menu"),
                     SoftKeyAction(gauge.settings.softkey2_action),
                     gauge.screen == kScreenMain ? Tr("zero") : Tr("zero force and travel")};
            keys.note = powerOff;
            if (flipped) SwapSides(keys);
            break;
        case kScreenMemory:
            keys.screen = Tr("Data memory");
            press = {Tr("leave"), Tr("up"), gauge.deleteLabelShown ? Tr("delete the reading") : Tr("next view"),
                     Tr("down")};
            if (flipped) SwapSides(keys);
            break;
        case kScreenEditor:
            keys.screen = Tr("Editor");
            press = {Tr("done / previous character"), Tr("up"), Tr("next character"), Tr("down")};
            keys.note = Tr("Holding %1 or %2 repeats the step, ever faster. A text is finished by going left past "
                           "its first character.")
                            .arg(FirstKeyName(KeyAction::GaugeMiddle), FirstKeyName(KeyAction::GaugeBottom));
            break;
        case kScreenInfo:
            keys.screen = Tr("Info");
            press = {Tr("back"), Tr("back"), Tr("battery details"), Tr("back")};
            if (flipped) SwapSides(keys);
            break;
        default: break;
    }
    // The menu and the editor it opens read the keys of a flipped display
    // turned round: left with right, middle with bottom.
    if (flipped && gauge.menuOpen != 0) {
        SwapSides(keys);
        std::swap(press[kKeyMiddle], press[kKeyBottom]);
    }
    return keys;
}

QString ScreenKeysLine(const ScreenKeys& keys) {
    QStringList parts;
    for (int k = 0; k < kKeyCount; ++k) {
        const QString& does = keys.press[static_cast<size_t>(k)];
        if (!does.isEmpty()) parts += FirstKeyName(kGaugeKeys[k]) + QLatin1Char(' ') + does;
    }
    const QString list = parts.join(QStringLiteral(" \u00b7 "));
    if (keys.screen.isEmpty()) return list;
    return keys.screen + QStringLiteral(": ") + list;
}

QString ScreenKeysHtml(const ScreenKeys& keys) {
    QString html = QStringLiteral("<p><b>%1</b></p><table>")
                       .arg(keys.screen.isEmpty() ? Tr("The gauge is off") : Tr("Now on the %1").arg(keys.screen));
    for (int k = 0; k < kKeyCount; ++k) {
        const QString& does = keys.press[static_cast<size_t>(k)];
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                    .arg(FirstKeyName(kGaugeKeys[k]).toHtmlEscaped(), does.isEmpty() ? Tr("nothing") : does.toHtmlEscaped());
    }
    html += QStringLiteral("</table>");
    if (!keys.note.isEmpty()) html += QStringLiteral("<p>%1</p>").arg(keys.note.toHtmlEscaped());
    return html;
}

}  // namespace gzhost
