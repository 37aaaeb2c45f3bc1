// The front door of the gauge's firmware: everything a host may do to it and
// learn from it. Hosts include this header and platform/platform.h, and no
// other firmware header (tests/check_host_includes.cmake keeps it so).
//
// A host installs its platform::Host, starts the sound thread on
// SoundThreadMain, reads the startup font, chooses the capacity row and the
// model as its lists show them, and then calls FirmwareTimerTick every 50 ms.
// The firmware reads the keys and the slider through the Host; the host
// learns what it needs for its controls from the functions below and shows
// the state through TakeSnapshot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "firmware/measure/force_reading.h"
#include "firmware/runtime/screen_state_value.h"
#include "firmware/runtime/settings_record.h"
#include "firmware/screens/memory_statistics_record.h"
#include "firmware/stand/stand_messages.h"
#include "platform/platform.h"

// --- time

// One tick of the host's 50 ms timer: runs power-on when the display area
// shows the bare picture again (program start, a repaint by the window
// system), then the gauge's own tick.
void FirmwareTimerTick();

// --- the host's controls

// A capacity row was chosen in the host's list (also the row already
// chosen): logged, g_cell_id and both counts-to-newtons factors follow.
// Rows outside 0..7 are ignored.
void SelectCapacityRow(int row);
// A model was chosen: 0 GZA, 1 GZB; anything else changes nothing.
void SelectModel(int row);
// The unit column (0..5) from the host's configuration file; others are
// ignored. It holds until power-on derives the column from the settings.
void SelectUnitColumn(int column);

// The force in newtons that slider position p gives in the current
// capacity row.
float SliderPositionNewtons(int32_t p);
// The slider position whose force in the current row is nearest f newtons
// (the lowest such position).
int32_t SliderPositionForForce(float newtons);
// True when the last tick took the force from the stand's stream (a test
// mode): the slider then moves nothing the gauge shows.
bool ForceFromStand();
// The current capacity row's resolution in newtons.
float ResolutionNewtons();
// The capacity: the newton column of the current row.
float CapacityNewtons();

// Unit columns (g_unit).
enum UnitColumn : uint8_t { kUnitKgf = 0, kUnitLbf = 1, kUnitN = 2, kUnitOzf = 3, kUnitGf = 4, kUnitUser = 5 };
// The display step of the current row in the current unit (newtons for a
// stray unit column).
float UnitResolution();
// v in newtons to unit column `column` (0..5); other columns keep newtons.
float ConvertFromNewtons(float v, int column);
// The name of a unit column (0..5), of mm (6), in (7), or the COF symbols
// (8, 9); "ERR" for anything else. Valid until the next call.
const char16_t* UnitName(int index);

// The four keys, indexed as the key port's bits.
enum KeyIndex { kKeyLeft = 0, kKeyMiddle = 1, kKeyRight = 2, kKeyBottom = 3 };
inline constexpr int kKeyCount = 4;
// A key's area in the window's client coordinates, its right and bottom
// edges included.
struct KeyRegion {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
// The area of a key; all zero for a key outside 0..3.
KeyRegion KeyArea(int key);
// The centre of a key's area in the window's client coordinates.
platform::ClientPoint KeyCentre(int key);
// The key whose area holds client point p; -1 for none.
int KeyAt(platform::ClientPoint p);

// --- the display surface

// Hands the firmware the host's face picture (kFaceWidth x kFaceHeight
// pixels, 0xRRGGBB, `stride` pixels from one row to the next); replaces any
// surface attached before. Until a surface is attached, drawing draws nothing
// and the display reads as black. A firmware reset leaves it attached.
void AttachDisplaySurface(uint32_t* face, int32_t stride);
// The host painted over the display area itself (a window system's repaint,
// a test): what the screens repeat every tick is drawn again at the next
// tick, not taken as still standing.
void DisplayPaintedOver();
// Forgets the surface if it is this picture (a host that goes away).
void DetachDisplaySurface(const uint32_t* face);
// Tells the host which rectangles of the face picture were drawn over since
// the last flush, if any (platform::Host::FaceChanged); the host calls it
// after every tick and before it shows the picture while the firmware holds
// its thread.
void FlushDisplay();
// Display pixels written since the program started (tests, benchmarks).
uint64_t DisplayPixelWrites();

// --- the stand link

// Any thread: one stream connection has ended. With received set, bytes
// holds the message read (up to 64 bytes count); without it no message came,
// which still shows the stand is there. False when the inbox is full:
// nothing was taken, call again once the firmware has ticked.
bool DeliverStreamMessage(const void* bytes, size_t length, bool received);

// --- program start and tests

// Reads the optional startup font file "font20_60p.bin" from the working
// directory, once, before the first tick. A missing file is logged and is
// no error; a damaged one is read as far as it makes sense.
void ReadCombinedFontToRam();
// Puts the whole firmware back to its program-start state.
void ResetFirmware();

// --- the sound thread

// The named event that wakes the sound thread, and the tone it plays.
inline constexpr const char* kSoundEventName = "VNT_SOUND_EVENT";
inline constexpr const char* kToneFileName = "GzmTone.wav";

// What the sound thread needs from its host: the request event, the player,
// a millisecond clock and a 1 ms sleep, and the quit flag.
class SoundPorts {
public:
    virtual ~SoundPorts() = default;
    virtual void WaitRequest() = 0;  // blocks until the event is signalled
    virtual void PlayLooping(const char* file) = 0;
    virtual void Stop() = 0;
    virtual uint32_t NowMs() = 0;
    virtual void Sleep1Ms() = 0;
    virtual bool QuitRequested() = 0;
};

// The sound thread's body, run on a thread of the host's; returns 1 when
// quit was requested.
int SoundThreadMain(SoundPorts& ports);
// Ends the sound now playing (the program is closing).
void CutSound();

// --- what the host shows

// The firmware's observable state, copied: the `state` line prints it
// (under the firmware's own names, host/common/state_json.cpp).
struct FirmwareSnapshot {
    int32_t screen = 0;  // ScreenStateValue
    uint8_t poweredOff = 0;
    uint8_t model = 0;  // 0 GZA, 1 GZB
    int32_t capacityRow = 0;  // the capacity table's row in use
    uint8_t unit = 0;  // UnitColumn
    uint8_t menuOpen = 0;
    uint8_t modalScreenOpen = 0;
    uint8_t displayFlipped = 0;

    ForceReading force;
    StandTravel travel;
    MemoryRecord lastTestResult{};
    uint32_t overloadCount = 0;
    uint8_t overloadActive = 0;
    float overloadThreshold = 0.0f;  // the overload threshold power-on set; 0 before

    SettingsRecord settings{};
    // The readings in use for the model, oldest first.
    int32_t memoryCount = 0;
    MemoryRecord memory[kMemorySlots]{};

    // The menu.
    uint32_t currentMenu = 0;
    uint32_t highlightId = 0;
    bool passwordLocked = false;

    // The AVERAGE mode.
    uint8_t averageState = 0;
    uint32_t phaseEndMs = 0;
    uint32_t averageStartMs = 0;
    int32_t averageCount = 0;
    bool shortfallOccurred = false;
    uint32_t shortfallElapsedMs = 0;
    float staticFriction = 0.0f;
    float kineticFriction = 0.0f;

    // The main screen.
    uint8_t peakPanelLayout = 0;
    bool toleranceInBand = false;
    bool blinkActive = false;
    int32_t tensionMarkerX = 0;
    int32_t compressionMarkerX = 0;

    // The data memory screen.
    int32_t memoryCursor = 0;
    int32_t memoryView = 0;
    uint8_t memoryViewKind = 0;
    uint8_t kindCounts[3] = {0, 0, 0};
    bool deleteLabelShown = false;
    int32_t memoryReturnScreen = 0;
    char16_t viewMarker[5] = {};
    MemoryStatistics statistics;

    // The info pages.
    int32_t infoPage = 0;
    int32_t infoReturnScreen = 0;

    // The stand link and its test: more than 1000 ms without a stream
    // connection is a lost link; the commands sent last (up to 32), oldest
    // first.
    int32_t testState = 0;
    bool standLinkLost = false;
    uint32_t lastStreamMs = 0;
    std::vector<StandCommand> recentCommands;
};

FirmwareSnapshot TakeSnapshot();

// What a trace or a plot of the force reads every tick: a few values, none
// of the snapshot's copies of settings, readings and commands.
struct LiveReading {
    int32_t screen = 0;
    uint8_t poweredOff = 0;
    uint8_t unit = 0;
    int32_t testMode = 0;  // the settings' test mode (0 off; 1..3 the stand's LOAD, DIST, BREAK)
    ForceReading force;
    StandTravel travel;
    int32_t testState = 0;
    float overloadThreshold = 0.0f;
    int32_t memoryCount = 0;  // readings stored
    // The force field as last drawn: the main screen's big number, or the
    // test screen's force; empty on other screens. Blanks as drawn.
    char16_t forceText[24] = {};
};

LiveReading TakeLiveReading();
