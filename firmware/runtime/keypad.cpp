/*
 * Turns mouse clicks on four key rectangles into an active-low key port, steps one
 * press/hold/release machine per key, and maps the machines' raw event codes to KeyCodes. Each
 * tick ReadKeyEvent scans the port, remaps it for the flipped menu, and steps the machines in a
 * fixed order, returning the first event it finds. All machine states and timers live in
 * g_runtime.keypad. Holding either power-capable key, or sitting idle past the auto-off time, ends
 * in PowerOff, which saves the settings and marks the gauge off.
 */
#include "firmware/runtime/keypad.h"

#include "firmware/runtime/device_services.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "platform/platform.h"

// Client coordinates; indexed by port bit (left, middle, right, bottom).
const KeyRegion kKeyRegions[4] = {
    {409, 606, 75, 45},
    {507, 607, 75, 45},
    {607, 607, 75, 45},
    {475, 670, 140, 45},
};

namespace {

// Edges count as inside on all four sides, so a point exactly on x + width or y + height still
// hits the key.
bool Inside(const KeyRegion& r, platform::ClientPoint p) {
    return r.x <= p.x && p.x <= r.x + r.width && r.y <= p.y && p.y <= r.y + r.height;
}

// The port is active-low: a pressed key clears its bit, so 0xFD means only bit 1 (middle) is down.
bool Down(uint8_t port, int bit) { return (port & (1u << bit)) == 0; }

void KeyClick() {
    // A key_sound_ms of zero or less keeps the keys silent.
    const int32_t ms = g_runtime.settings.key_sound_ms;
    if (ms > 0) RequestSound(static_cast<uint32_t>(ms));
}

// Left and right keys: press, release before the hold time, held.
uint8_t SideKey(int bit, bool down, uint32_t now, uint8_t press, uint8_t release, uint8_t held) {
    // The state persists in g_runtime.keypad between ticks; the reference lets each case update it
    // in place.
    uint8_t& state = g_runtime.keypad.key_state[bit];
    switch (state) {
        case Idle:
            if (!down) return 0;
            state = Pressed;
            // hold_due_ms is one timer shared by every key, so a newer press restarts the hold
            // count of any key still down.
            g_runtime.keypad.hold_due_ms = now + 500;
            KeyClick();
            return press;
        case Pressed:
            if (!down) {
                state = Idle;
                return release;
            }
            // Strictly later: a press at 1000 ms becomes held only on a tick after 1500 ms.
            if (now > g_runtime.keypad.hold_due_ms) {
                state = Held;
                return held;
            }
            return 0;
        case Held:
            // While held, a side key repeats its held code on every tick, and letting go returns
            // 0, so no release code follows a hold.
            if (down) return held;
            state = Idle;
            return 0;
        // Any other stored value falls back to Idle without an event.
        default:
            state = Idle;
            return 0;
    }
}

// The keys that can switch the gauge off when held: the middle key with the
// display normal, the bottom key with it flipped (it is then the physical
// middle key). The bottom key's power-off hold starts when it becomes held.
struct PowerKey {
    // The key's port bit, the raw codes it reports for press, release and held, whether entering
    // Held re-arms the timers, and the flip state in which holding it powers off.
    int bit;
    uint8_t press;
    uint8_t release;
    uint8_t held;
    bool rearmWhenHeld;
    bool powersOffWhenFlipped;
};

// Middle reports 4/5/6 and powers off unflipped; bottom reports 10/11/12, powers off flipped, and
// restarts its count once held.
constexpr PowerKey kMiddlePowerKey{kKeyMiddle, 4, 5, 6, false, false};
constexpr PowerKey kBottomPowerKey{kKeyBottom, 10, 11, 12, true, true};

// A middle key pressed at 0 ms is held after 500 ms and powers off after 3000 ms; a bottom key
// held at 550 ms is re-armed to power off after 3550 ms.
void ArmHoldTimers(uint32_t now) {
    g_runtime.keypad.hold_due_ms = now + 500;
    g_runtime.keypad.off_due_ms = now + 3000;
}

uint8_t PowerCapableKey(const PowerKey& key, bool down, uint32_t now) {
    uint8_t& state = g_runtime.keypad.key_state[key.bit];
    switch (state) {
        case Idle:
            if (!down) return 0;
            state = Pressed;
            ArmHoldTimers(now);
            KeyClick();
            return key.press;
        case Pressed:
            if (!down) {
                state = Idle;
                return key.release;
            }
            if (now > g_runtime.keypad.hold_due_ms) {
                state = Held;
                if (key.rearmWhenHeld) ArmHoldTimers(now);
                return key.held;
            }
            return 0;
        case Held:
            // Unlike the side keys, releasing after a hold reports the release code.
            if (!down) {
                state = Idle;
                return key.release;
            }
            // There is no power-off while a modal screen is open, and only the key matching the
            // current flip state can power off; the held code is still returned on that tick.
            if (!g_runtime.modal_screen_open && (g_runtime.display_flip_active != 0) == key.powersOffWhenFlipped &&
                now > g_runtime.keypad.off_due_ms) {
                PowerOff();
            }
            return key.held;
        default:
            state = Idle;
            return 0;
    }
}

}  // namespace

KeyRegion KeyArea(int key) {
    // Out-of-range keys get an empty region instead of reading past the table.
    if (key < 0 || key >= kKeyCount) return {0, 0, 0, 0};
    return kKeyRegions[key];
}

platform::ClientPoint KeyCentre(int key) {
    if (key < 0 || key >= kKeyCount) return {-1, -1};
    const KeyRegion& r = kKeyRegions[key];
    // Integer halves round down, so an odd width or height puts the centre half a pixel up or
    // left.
    return {r.x + r.width / 2, r.y + r.height / 2};
}

int KeyAt(platform::ClientPoint p) {
    // The first region containing the point wins, in port-bit order.
    for (int key = 0; key < kKeyCount; ++key) {
        if (Inside(kKeyRegions[key], p)) return key;
    }
    return -1;
}

uint8_t ScanKeys() {
    // All bits start set, so no click, or a click outside every key, reads 0xFF; the upper four
    // bits always stay set.
    uint8_t port = 0xFF;
    platform::Host& h = platform::host();
    const platform::ClientPoint p = h.CursorClientPos();
    if (h.LeftButtonDown()) {
        for (int bit = 0; bit < 4; ++bit) {
            if (Inside(kKeyRegions[bit], p)) port = static_cast<uint8_t>(port & ~(1u << bit));
        }
    }
    g_runtime.keypad.key_port = port;
    return port;
}

uint8_t RemapFlippedKeys(uint8_t port) {
    const auto bit = [port](int b) { return static_cast<uint8_t>((port >> b) & 1u); };
    // Swaps left with right and middle with bottom: 0xFD (middle down) becomes 0x07 (bottom down).
    // The upper four bits come out clear.
    return static_cast<uint8_t>(bit(2) | (bit(3) << 1) | (bit(0) << 2) | (bit(1) << 3));
}

uint8_t ReadKeyEvent() {
    uint8_t port = ScanKeys();
    if (g_runtime.display_flip_active && g_runtime.menu_open) port = RemapFlippedKeys(port);
    const uint32_t now = TickClockMs();
    // The first machine with an event wins, and the machines after it are not stepped this tick; a
    // held right key returns its held code every tick and so holds back the later machines until
    // it is released.
    if (uint8_t e = SideKey(kKeyRight, Down(port, kKeyRight), now, 1, 2, 3)) return e;
    if (uint8_t e = PowerCapableKey(kMiddlePowerKey, Down(port, kKeyMiddle), now)) return e;
    if (uint8_t e = SideKey(kKeyLeft, Down(port, kKeyLeft), now, 7, 8, 9)) return e;
    if (uint8_t e = PowerCapableKey(kBottomPowerKey, Down(port, kKeyBottom), now)) return e;
    return 0;
}

uint8_t ToKeyCode(uint8_t rawEvent) {
    // Only the side keys' press codes and all three codes of the power keys map; 2, 3, 8 and 9
    // become NoKey.
    switch (rawEvent) {
        case 1: return RightPressed;
        case 4: return MiddlePressed;
        case 5: return MiddleReleased;
        case 6: return MiddleHeld;
        case 7: return LeftPressed;
        case 10: return BottomPressed;
        case 11: return BottomReleased;
        case 12: return BottomHeld;
        default: return NoKey;
    }
}

void MarkActivity(float force) {
    // The time and force stored here are the reference from which CheckAutoOff measures idle time
    // and force movement.
    g_runtime.keypad.last_activity_ms = TickClockMs();
    g_runtime.keypad.activity_force = force;
}

void CheckAutoOff(float force, float capacityNewtons) {
    const float delta = force - g_runtime.keypad.activity_force;
    const float magnitude = delta < 0 ? -delta : delta;
    // With a capacity of 500 N the threshold is 5 N, so a move from 0 to 6 N counts as activity;
    // with external power present every call counts as activity.
    if (magnitude > 0.01f * capacityNewtons || ExternalPowerPresent()) MarkActivity(force);
    const uint32_t delay = static_cast<uint32_t>(g_runtime.settings.auto_off_s);
    // An auto_off_s of 0 disables auto-off; with 60 the gauge goes off once more than 60000 ms
    // pass after the last activity.
    if (g_runtime.settings.auto_off_s != 0 && TickClockMs() > g_runtime.keypad.last_activity_ms + delay * 1000u)
        PowerOff();
}

void PowerOff() {
    // The settings are saved before the off flag is set; clearing power_key_released makes the off
    // state wait for the power key to be released before it can switch on again.
    SaveSettings();
    g_runtime.device_off = 1;
    g_runtime.power_key_released = 0;
}

void ResetKeyMachines() {
    // Only the states are reset; the hold and off timers are re-armed by the next press.
    for (uint8_t& s : g_runtime.keypad.key_state) s = Idle;
}

