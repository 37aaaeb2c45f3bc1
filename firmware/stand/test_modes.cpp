#include "firmware/stand/test_modes.h"

#include <initializer_list>

#include "firmware/measure/force.h"
#include "firmware/measure/measure_state.h"
#include "firmware/runtime/screen_state.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "firmware/measure/memory_store.h"
#include "firmware/stand/stand_link.h"
#include "firmware/stand/stand_state.h"
#include "firmware/stand/test_screen.h"
#include "firmware/widgets/widgets.h"

namespace {

struct Step {
    uint32_t code;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
};

void Send(std::initializer_list<Step> steps) {
    for (const Step& s : steps) SendStandCommand(s.code, s.a1, s.a2, s.a3);
}

bool IsStandTest(int32_t mode) { return mode == kTestModeLoad || mode == kTestModeDist || mode == kTestModeBreak; }

bool BreakCompression() { return g_runtime.settings.break_test_type == kTestTypeComp; }

// The opening of the start and return sequences; each ends with
// kStandLimitArm and kStandSequenceEnd.
void SendMotionStart(std::initializer_list<Step> motion) {
    Send({{kStandSequenceBegin}, {kStandMotionOpen}, {kStandMotionSetup}});
    Send(motion);
    Send({{kStandLimitArm}, {kStandSequenceEnd}});
}

void SendEndOfTest(bool manualStop) {
    Send({{kStandSequenceBegin}});
    if (manualStop) Send({{kStandManualStop}, {kStandStop}});
    Send({{kStandHoldMode, 0.0f},
          {kStandLimitArm},
          {kStandClearResult},
          {kStandResultReset},
          {kStandSequenceEnd},
          {kStandReportMode, 1.0f}});
}

// Whether the limit word ends the running test; a DIST test looks at the
// bits in distBits.
bool AtLimit(uint32_t limit, uint32_t distBits) {
    switch (g_runtime.settings.test_mode) {
        case kTestModeLoad: return (limit & kLimitLoad) != 0;
        case kTestModeDist: return (limit & distBits) != 0;
        case kTestModeBreak: return (limit & kLimitBreak) != 0;
        default: return false;
    }
}

// A DIST test's own direction decides when its limit is reached; once it
// is, either direction's bit ends it.
bool LimitReached(uint32_t limit) {
    return AtLimit(limit, g_runtime.settings.dist_test_type == kTestTypeComp ? kLimitDistComp : kLimitDistTens);
}

bool EndsTest(uint32_t limit) { return AtLimit(limit, kLimitDist); }

void FollowBreakPeak() {
    StandState& s = g_stand;
    const bool higher = s.prevForce > s.breakPeakForce;
    const bool lower = s.prevForce < s.breakPeakForce;
    if (BreakCompression() ? lower : higher) {
        s.breakPeakForce = s.prevForce;
        s.breakPeakTravel = s.prevTravel;
    }
}

// A LOAD test's travel at its target load (key force, value travel), a DIST
// test's force at its target travel (key travel, value force): from the
// limit message (key, value) and the one before it, in 32-bit floats; a
// difference counts as zero only when it is exactly zero. Without a message
// before, or with either difference zero, the limit message's value stands.
float ValueAtTarget(float key, float keyBefore, float target, float value, float valueBefore) {
    const float keyStep = key - keyBefore;
    const float beyond = key - target;
    if (!g_stand.havePrev || keyStep == 0.0f || beyond == 0.0f) return value;
    return (value - valueBefore) / (keyStep / beyond) + valueBefore;
}

MemoryRecord ComputeResult(float f, float d) {
    const StandState& s = g_stand;
    switch (g_runtime.settings.test_mode) {
        case kTestModeLoad:
            return {g_runtime.settings.target_load, ValueAtTarget(f, s.prevForce, g_runtime.settings.target_load, d, s.prevTravel), 1};
        case kTestModeDist:
            return {ValueAtTarget(d, s.prevTravel, g_runtime.settings.target_distance, f, s.prevForce), d, 1};
        case kTestModeBreak: return {g_stand.breakPeakForce, g_stand.breakPeakTravel, 1};
        default: return {g_runtime.last_test_result.firstValue, g_runtime.last_test_result.secondValue, 1};
    }
}

}  // namespace

void ResetStand() {
    g_runtime.last_test_result = MemoryRecord{0.0f, 0.0f, 0};
    Send({{kStandSequenceBegin},
          {kStandRemoteMode, 1.0f},
          {kStandStop},
          {kStandHoldMode, 1.0f},
          {kStandLimitArm},
          {kStandClearResult},
          {kStandClearPeaks},
          {kStandResultReset},
          {kStandReportMode, 1.0f, 2.0f},
          {kStandSequenceEnd}});
}

void StartTest() {
    const SettingsRecord& st = g_runtime.settings;
    if (!IsStandTest(st.test_mode)) return;
    if (st.test_option_1163) {
        ZeroReading();
        SendStandCommand(kStandZeroTravel, 0.0f, 0.0f, 0.0f);
    }
    ResetStand();
    // The previous message belongs to this test only: a test stopped by hand
    // must not lend its last message to the next one's interpolation.
    g_stand.havePrev = false;
    switch (st.test_mode) {
        case kTestModeLoad:
            SendMotionStart({{kStandLoadRun, st.target_load, 0.0f, st.load_test_speed}});
            break;
        case kTestModeDist:
            SendMotionStart({{kStandMoveTo, st.target_distance, st.dist_test_speed}});
            break;
        case kTestModeBreak:
            SendMotionStart({{kStandBreakDrop, st.break_drop_percent},
                             {kStandMinBreak, st.min_break},
                             {kStandBreakRun, BreakCompression() ? 1.0f : 0.0f, st.break_test_speed}});
            g_stand.breakPeakForce = g_measure.force.net;
            g_stand.breakPeakTravel = g_measure.travel.distanceRel;
            break;
        default: break;
    }
}

void StopTest() {
    if (!IsStandTest(g_runtime.settings.test_mode)) return;
    SendEndOfTest(true);
    g_stand.testState = kTestFinished;
    drawStartStopSymbol();
}

void ReturnStand() {
    ResetStand();
    SendMotionStart({{kStandMoveTo, 0.0f, 1000.0f}});
    g_stand.testState = kTestStopped;
}

void StandStartStopAction() {
    if (g_runtime.settings.test_mode != kTestModeOff) {
        if (g_stand.testState == kTestRunning) {
            StopTest();
            g_stand.testState = kTestStopped;
        } else {
            g_stand.testState = kTestRunning;
            StartTest();
        }
    }
    drawStartStopSymbol();
}

void StandReturnAction() {
    ReturnStand();
    g_stand.testState = kTestStopped;
    drawStartStopSymbol();
}

void ProcessStreamMessage(const StreamMessage& message) {
    StandState& s = g_stand;
    const float f = message.force;
    const float d = message.travel;
    if (!StandReady(message.status)) {
        s.testState = kTestStopped;
        drawStartStopSymbol();
    }
    if (s.testState != kTestRunning) return;

    if (!LimitReached(message.limit)) {
        s.prevForce = f;
        s.prevTravel = d;
        s.havePrev = true;
        if (g_runtime.settings.test_mode == kTestModeBreak) FollowBreakPeak();
        return;
    }

    g_runtime.last_test_result = ComputeResult(f, d);
    s.havePrev = false;
    if (!EndsTest(message.limit)) return;
    Send({{kStandSequenceBegin}, {kStandMotionOpen}, {kStandLimitArm}, {kStandSequenceEnd}});
    const MemoryRecord& result = g_runtime.last_test_result;
    storeReading(result.firstValue, result.secondValue, result.readingKind);
    RedrawSaveLabels();
    SendEndOfTest(false);
    s.testState = kTestFinished;
    if (g_runtime.settings.test_option_1161) ReturnStand();
    // The key's symbol follows the test's end as it follows a manual stop.
    drawStartStopSymbol();
}
