// The stand tests LOAD, DIST and BREAK: starting and stopping them with their
// command sequences, evaluating the stand's stream and computing the result.
#pragma once

#include <cstdint>

#include "firmware/menu/menu_ids.h"
#include "firmware/runtime/screen_hooks.h"
#include "firmware/stand/stand_messages.h"

// last_test_result := 0, 0, kind 0; then the reset sequence.
void ResetStand();
// Optional zero, ResetStand, then the start sequence of the test mode.
void StartTest();
// The end-of-test sequence with the manual stop; the test is Finished.
void StopTest();
// ResetStand, then the return sequence; the test is Stopped.
void ReturnStand();
// One stream message of the stand, for the test that runs.
void ProcessStreamMessage(const StreamMessage& message);
