// The data memory's readings: storing, deleting, clearing and exporting.
//
// The readings fill slots 0 .. memory_count - 1, oldest first. A change
// that moves many slots is made on the image read from the file and written
// back once, so that the file never holds a half-moved memory; every change
// of the count saves the settings record, so that the count always travels
// with the readings.
#pragma once

#include <cstdint>

#include "firmware/runtime/settings.h"

// Kinds of stored reading.
inline constexpr uint8_t kReadingForce = 0;
inline constexpr uint8_t kReadingTest = 1;  // force and distance
inline constexpr uint8_t kReadingCof = 2;   // static and kinetic COF
inline constexpr int kReadingKinds = 3;

// The kind as the screens read it: only the low byte counts.
inline uint8_t ReadingKindOf(const MemoryRecord& r) { return static_cast<uint8_t>(r.readingKind & 0xFF); }

// Appends a reading; a full memory drops its oldest one. The caller redraws
// what shows the count (widgets: RedrawSaveLabels).
void storeReading(float firstValue, float secondValue, uint32_t readingKind);
// Removes stored reading k, moving the later ones one slot towards the
// start; false (nothing changed) when k is not a stored reading.
bool RemoveReading(int32_t k);
// Zeroes every slot the model uses and forgets the stored readings.
void clearMemory();
// Transmits every stored reading, oldest first, one line each, in the form
// the DATA soft key sends it.
void exportMemory();
