// A whole gauge kept in memory and put back: every subsystem state the
// firmware changes, and the fuzz host's side (the display's pixels, the data
// files, the clock and the input). A target that needs the gauge powered on
// and brought to a place the input does not change takes the image there
// once and starts every input from it, instead of a power-on and the ticks
// to get there.
//
// The menu-text file stays out of the image: it is loaded once and only
// read (fuzz_gauge.h keeps it from one run to the next as well). So do the
// decoded glyphs the display keeps: a kept glyph is used only when its
// levels and colours are the same, so whichever are kept draw the same
// pixels, and copying them back was a fifth of a stream message's run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "firmware/display/display_state.h"
#include "firmware/measure/measure_state.h"
#include "firmware/menu/menu_state.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/screens/screens_state.h"
#include "firmware/stand/stand_state.h"
#include "firmware/widgets/widgets_state.h"
#include "fuzz/fuzz_gauge.h"

namespace gzfuzz {

class GaugeImage {
public:
    // Takes the gauge as it is now.
    void Take(const GaugeHost& h) {
        runtime_ = g_runtime;
        measure_ = g_measure;
        menu_ = g_menu;
        screens_ = g_screens;
        widgets_ = g_widgets;
        stand_ = g_stand;
        flip_ = g_display.g_lcd_flip;
        startupFont_ = g_display.startup_font;
        pixels_.resize(static_cast<size_t>(platform::kDisplayWidth) * platform::kDisplayHeight);
        for (int32_t y = 0; y < platform::kDisplayHeight; ++y) {
            const uint32_t* row = DisplayRow(h, y);
            std::copy(row, row + platform::kDisplayWidth, pixels_.data() + static_cast<size_t>(y) * platform::kDisplayWidth);
        }
        files_ = h.files;
        now_ = h.now;
        cursor_ = h.cursor;
        button_ = h.button;
        slider_ = h.slider;
        taken_ = true;
    }

    bool Taken() const { return taken_; }

    // Puts the gauge back as it was taken.
    void Restore(GaugeHost& h) const {
        g_runtime = runtime_;
        g_measure = measure_;
        g_menu = menu_;
        g_screens = screens_;
        g_widgets = widgets_;
        g_stand = stand_;
        g_display.g_lcd_flip = flip_;
        g_display.startup_font = startupFont_;
        for (int32_t y = 0; y < platform::kDisplayHeight; ++y) {
            const uint32_t* from = pixels_.data() + static_cast<size_t>(y) * platform::kDisplayWidth;
            std::copy(from, from + platform::kDisplayWidth, DisplayRow(h, y));
        }
        h.files = files_;
        h.now = now_;
        h.cursor = cursor_;
        h.button = button_;
        h.slider = slider_;
    }

private:
    static uint32_t* DisplayRow(const GaugeHost& h, int32_t y) {
        auto& face = const_cast<std::vector<uint32_t>&>(h.face);
        return face.data() + static_cast<size_t>(platform::kDisplayTop + y) * platform::kFaceWidth + platform::kDisplayLeft;
    }

    bool taken_ = false;
    RuntimeState runtime_;
    MeasureState measure_;
    MenuState menu_;
    ScreensState screens_;
    WidgetsState widgets_;
    StandState stand_;
    uint8_t flip_ = 0;
    StartupFontState startupFont_;
    std::vector<uint32_t> pixels_;
    decltype(GaugeHost::files) files_;
    uint32_t now_ = 0;
    platform::ClientPoint cursor_{};
    bool button_ = false;
    int32_t slider_ = 0;
};

}  // namespace gzfuzz
