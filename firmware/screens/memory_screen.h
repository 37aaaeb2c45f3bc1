// The data memory screen (ScreenState Memory): the stored readings of one
// kind listed five at a time beside their statistics, with the live load
// bar below. Left leaves, right deletes the selected reading (or, at the end
// position past the last reading, switches to the next view), middle and
// bottom move the cursor up and down.
#pragma once

#include <cstdint>

#include "firmware/screens/screens_state.h"

// Display fields: the five statistics (max, min, range, mean, deviation),
// then the values and the numbers of the five list rows.
inline constexpr int kFieldStatistics = 0;
inline constexpr int kFieldListValues = 5;
inline constexpr int kFieldListNumbers = 10;
inline constexpr int kMemoryListRows = 5;
inline constexpr int kMemoryCursorRow = 2;

// The STATS soft key and the menu's Memory / Display; nothing happens with
// an empty memory or when the newest reading is of a kind no view shows.
void openMemoryScreen();
void memoryScreenKey(uint8_t keyCode);
// Every tick: the load bar, the peak markers and the battery.
void updateMemoryScreen();
// Back to the screen the memory was opened from, rebuilt.
void leaveMemoryScreen();

void deleteReading(int32_t index);
void nextMemoryView();
void buildMemoryScreen();
// Counts, statistics and list afresh.
void refreshMemoryScreen();
// The list only.
void refreshMemoryList();

// Sets kindCounts from the stored readings.
void countReadingKinds();
// From index, stepping by direction (+1 or -1), the first stored reading of
// that kind; where the search left 0 .. count - 1 when there is none.
int32_t findReadingOfKind(uint8_t kind, int32_t index, int32_t direction);
// The five rows around the cursor row, which shows the reading at cursor.
void drawMemoryList(int32_t cursor);
// True when every reading a view can show is a force reading: then there
// is one view and no end position.
bool OnlyForceReadings();

// Statistics of the current view into Statistics, in display units where
// the view converts them; showStatistics draws them.
void computeStatistics();
void showStatistics();
// The statistics of n values in single precision: the extremes (the one
// farthest from zero first), range, mean and population standard deviation.
MemoryStatistics SummariseReadings(const float* values, int32_t n);
