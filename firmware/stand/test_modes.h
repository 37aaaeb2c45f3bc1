// The stand tests LOAD, DIST and BREAK: starting and stopping them with their
// command sequences, evaluating the stand's stream and computing the result.
#pragma once

#include <cstdint>

#include "firmware/runtime/menu_ids.h"
#include "firmware/stand/stand_messages.h"

// last_test_result := 0, 0, kind 0; then the reset sequence.
void ResetStand();
// Optional zero, ResetStand, then the start sequence of the test mode.
void StartTest();
// The end-of-test sequence with the manual stop; the test is Finished.
void StopTest();
// ResetStand, then the return sequence; the test is Stopped.
void ReturnStand();
// The stand test soft keys: action 1172 starts or stops the test, 1173
// returns the stand.
void StandStartStopAction();
void StandReturnAction();
// One stream message of the stand, for the test that runs.
void ProcessStreamMessage(const StreamMessage& message);
