// The two messages of the stand link, as they travel: a command to the stand
// (28 bytes) and the stand's stream message (64 bytes), both little-endian.
// The stand emulator (tools/gzstand) shares this header.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the link's messages are the structs' own bytes");

inline constexpr uint32_t kStandMessageKind = 2;

struct StandCommand {
    uint32_t kind = kStandMessageKind;
    uint32_t reserved1 = 0;
    uint32_t reserved2 = 0;
    uint32_t code = 0;
    float arg1 = 0.0f;
    float arg2 = 0.0f;
    float arg3 = 0.0f;
};
static_assert(sizeof(StandCommand) == 28);
static_assert(offsetof(StandCommand, code) == 12);
static_assert(offsetof(StandCommand, arg1) == 16);
static_assert(offsetof(StandCommand, arg3) == 24);

// Sixteen 32-bit words; the gauge reads words 0, 5, 7, 9 and 12 and carries
// the rest.
struct StreamMessage {
    uint32_t kind = 0;          // word 0
    uint32_t words1to4[4] = {};
    float force = 0.0f;         // word 5: newtons
    uint32_t word6 = 0;
    float travel = 0.0f;        // word 7: mm
    uint32_t word8 = 0;
    uint32_t status = 0;        // word 9
    uint32_t word10 = 0;        // words 10 and 11 outlive a message that
    uint32_t word11 = 0;        // does not reach them
    uint32_t limit = 0;         // word 12
    uint32_t words13to15[3] = {};
};
static_assert(sizeof(StreamMessage) == 64);
static_assert(offsetof(StreamMessage, force) == 20);
static_assert(offsetof(StreamMessage, travel) == 28);
static_assert(offsetof(StreamMessage, status) == 36);
static_assert(offsetof(StreamMessage, word10) == 40);
static_assert(offsetof(StreamMessage, limit) == 48);

// A stream connection may carry up to this much; only the first 64 bytes count.
inline constexpr size_t kStreamReadMax = 16384;
// The stand's reply to a command is read into a scratch buffer of this size.
inline constexpr size_t kCommandReplyMax = 4096;
inline constexpr uint32_t kCommandTimeoutMs = 1000;

// Status word: ready only with all of these set and kStatusBusy clear.
inline constexpr uint32_t kStatusReadyBits = 0x100 | 0x200 | 0x800;
inline constexpr uint32_t kStatusBusy = 0x1000;

// Limit word: which test's end the stand has reached.
inline constexpr uint32_t kLimitLoad = 0xC0;
inline constexpr uint32_t kLimitDistComp = 0x100;
inline constexpr uint32_t kLimitDistTens = 0x200;
inline constexpr uint32_t kLimitDist = kLimitDistComp | kLimitDistTens;
inline constexpr uint32_t kLimitBreak = 0xC00;

inline constexpr bool StandReady(uint32_t status) {
    return (status & kStatusReadyBits) == kStatusReadyBits && (status & kStatusBusy) == 0;
}

// Command codes, named by what the gauge sends them for; what the stand does
// with each is the stand's own business.
enum StandCode : uint32_t {
    kStandStop = 1000,            // reset sequence; manual stop
    kStandMotionOpen = 1001,      // start, return and limit-stop sequences
    kStandMotionSetup = 1002,     // start and return sequences
    kStandManualStop = 1003,      // manual stop at the end of a test
    kStandBreakRun = 1005,        // BREAK: direction (1 compression), speed
    kStandLoadRun = 1006,         // LOAD: target load, -, speed
    kStandMoveTo = 1007,          // DIST: target travel, speed; return: 0, 1000
    kStandMinBreak = 1016,        // BREAK: minimum break force
    kStandBreakDrop = 1017,       // BREAK: percentage drop
    kStandSequenceBegin = 1021,   // first of every sequence
    kStandSequenceEnd = 1022,     // last of every sequence
    kStandHoldMode = 1023,        // reset (1) and end of test (0)
    kStandLimitArm = 1024,        // every sequence
    kStandZeroForce = 1025,       // zero while a test mode is selected
    kStandZeroTravel = 1026,      // zero key of the test screen, test start
    kStandClearResult = 1027,     // reset and end of test
    kStandClearPeaks = 1030,      // reset
    kStandReportMode = 1031,      // reset (1, 2) and end of test (1)
    kStandKeepAlive = 1032,       // every 500 ms while a test mode is selected
    kStandRemoteMode = 1033,      // reset (1)
    kStandResultReset = 1055,     // reset and end of test
};
