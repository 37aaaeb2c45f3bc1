// The settings record and the data memory, kept across power cycles as raw
// images in "Settingsdata.bin" and "Memorydata.bin".
#pragma once

#include <cstdint>

#include "firmware/runtime/settings_record.h"

// The record a gauge starts from; userResolution is the user unit's step (the
// capacity row's resolution in newtons, which the measuring layer knows).
void SetDefaults(float userResolution);
// Reads "Settingsdata.bin"; a missing, unreadable or outdated one gives the
// defaults (SetDefaults(userResolution)).
void LoadSettings(float userResolution);
bool SaveSettings();
void LoadMemory();
bool SaveMemory();
MemoryRecord GetMemoryRecord(int slot);
void PutMemoryRecord(float firstValue, float secondValue, uint32_t readingKind, int slot);

// Slots in use for the current model (99 GZA, 50 GZB).
int MemorySlotCount();
// memory_count as stored, clamped to 0..MemorySlotCount() so that a crafted
// settings file cannot index past the data memory.
int MemoryCountInUse();
