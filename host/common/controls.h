// The window's controls as both hosts start them: the force slider, the
// capacity list and the model list (the slider's travel is platform's).
#pragma once

namespace gzhost {

inline constexpr const char* kCapacityRowNames[8] = {
    "2 x 0.0002", "5 x 0.0005", "10 x 0.001", "20 x 0.002",
    "50 x 0.005", "100 x 0.01", "200 x 0.02", "500 x 0.05",
};
inline constexpr int kSliderStart = -1258;
inline constexpr int kSliderPage = 1000;
// The lists' first rows: the capacity row the firmware starts with, GZA.
inline constexpr int kCapacityStartRow = 5;
inline constexpr int kModelStartRow = 0;

}  // namespace gzhost
