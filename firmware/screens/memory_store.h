// Storing readings into the data memory.
#pragma once

#include <cstdint>

// Appends a reading; a full memory drops its oldest one.
void storeReading(float firstValue, float secondValue, uint32_t readingKind);
