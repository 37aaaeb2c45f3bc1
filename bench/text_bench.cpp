// Text drawing in each font of the menu-text file: one glyph, and a text of
// ten characters, drawn where another was (every row changes) and over
// itself (every row is already there, as a periodic refill finds it).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/powered_gauge.h"
#include "firmware/display/text.h"
#include "firmware/firmware.h"
#include "firmware/screens/main_screen.h"

namespace {

void Glyph(benchmark::State& state, uint8_t fontId, bool same) {
    PoweredGauge gauge;
    bool eight = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DrawGlyph(eight ? u'8' : u'1', 100, 60, fontId, kPaletteBlack));
        if (!same) eight = !eight;
    }
    FlushDisplay();
}

void Text(benchmark::State& state, uint8_t fontId, bool same) {
    PoweredGauge gauge;
    bool up = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DrawText(up ? u"0123456789" : u"9876543210", 0, 60, fontId, kPaletteBlack));
        if (!same) up = !up;
    }
    FlushDisplay();
    state.SetItemsProcessed(state.iterations() * 10);  // glyphs
}

void Width(benchmark::State& state, uint8_t fontId) {
    PoweredGauge gauge;
    for (auto _ : state) benchmark::DoNotOptimize(TextWidth(u"0123456789", fontId));
}

// The font ids, read from the file a powered gauge loads.
std::vector<uint8_t> FontIds() {
    PoweredGauge gauge;
    int32_t count = 0;
    const FontEntry* fonts = MenuTextFonts(&count);
    std::vector<uint8_t> ids;
    for (int32_t i = 0; i < count; ++i) ids.push_back(static_cast<uint8_t>(fonts[i].fontId));
    return ids;
}

const bool registered = [] {
    for (const uint8_t id : FontIds()) {
        const std::string font = "/font" + std::to_string(id);
        benchmark::RegisterBenchmark(("BM_DrawGlyph" + font + "/changed").c_str(), Glyph, id, false);
        benchmark::RegisterBenchmark(("BM_DrawGlyph" + font + "/unchanged").c_str(), Glyph, id, true);
        benchmark::RegisterBenchmark(("BM_DrawText10" + font + "/changed").c_str(), Text, id, false);
        benchmark::RegisterBenchmark(("BM_DrawText10" + font + "/unchanged").c_str(), Text, id, true);
        benchmark::RegisterBenchmark(("BM_TextWidth10" + font).c_str(), Width, id);
    }
    return true;
}();

}  // namespace
