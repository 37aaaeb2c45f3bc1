// The four keys: mouse to key port, press/hold/release machines, KeyCodes,
// hold-to-power-off and auto-off.
#pragma once

#include <cstdint>

#include "firmware/firmware.h"

enum KeyCode : uint8_t {
    LeftPressed = 0,
    RightPressed = 1,
    MiddlePressed = 2,
    BottomPressed = 3,
    MiddleHeld = 4,
    BottomHeld = 5,
    MiddleReleased = 6,
    BottomReleased = 7,
    NoKey = 255,
};

enum KeyMachineState : uint8_t { Idle = 0, Pressed = 1, Held = 2 };

// Indexed by port bit: left, middle, right, bottom (client coordinates).
extern const KeyRegion kKeyRegions[4];

uint8_t ScanKeys();
uint8_t ReadKeyEvent();
uint8_t ToKeyCode(uint8_t rawEvent);
uint8_t RemapFlippedKeys(uint8_t port);
void MarkActivity(float force);
// Switches the gauge off after the auto-off time without activity: a key, or
// a force that moved by more than 1 % of the capacity (in newtons).
void CheckAutoOff(float force, float capacityNewtons);
void PowerOff();

// All four key machines back to Idle (power-on after a hold-to-power-off).
void ResetKeyMachines();
