// The window's controls as the firmware sees them: capacity and model lists.
#pragma once

namespace gzhost {

inline constexpr const char* kCapacityRowNames[8] = {
    "2 x 0.0002", "5 x 0.0005", "10 x 0.001", "20 x 0.002",
    "50 x 0.005", "100 x 0.01", "200 x 0.02", "500 x 0.05",
};
inline constexpr int kSliderMin = -13500;
inline constexpr int kSliderMax = 13500;
inline constexpr int kSliderStart = -1258;
inline constexpr int kSliderPage = 1000;
inline constexpr int kCapacityStartRow = 5;

// A capacity row was chosen (also when the same row is chosen again): log,
// g_cell_id and both counts-to-newtons factors. Rows outside 0..7 are ignored.
void OnCapacitySelected(int row);
// A model row was chosen: 0 GZA, 1 GZB; anything else changes nothing.
void OnModelSelected(int row);

}  // namespace gzhost
