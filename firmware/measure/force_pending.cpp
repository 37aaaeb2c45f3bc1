// Force acquisition from the slider arrives with the measurement screens.
#include "firmware/measure/force.h"

void ForceTick() {}

float SliderPositionNewtons(int32_t) { return 0.0f; }
