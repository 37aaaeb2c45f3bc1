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

// Draws `first` and `second` in turn at one place, or `first` alone when
// `same`; a text of one character as DrawGlyph draws it.
void Alternate(benchmark::State& state, uint8_t fontId, bool same, const std::u16string& first,
               const std::u16string& second) {
    PoweredGauge gauge;
    bool one = true;
    for (auto _ : state) {
        const std::u16string& text = one ? first : second;
        benchmark::DoNotOptimize(text.size() == 1 ? DrawGlyph(text[0], 0, 60, fontId, kPaletteBlack)
                                                  : DrawText(text.c_str(), 0, 60, fontId, kPaletteBlack));
        if (!same) one = !one;
    }
    FlushDisplay();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(first.size()));  // glyphs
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
        for (const bool same : {false, true}) {
            const std::string how = same ? "/unchanged" : "/changed";
            benchmark::RegisterBenchmark(("BM_DrawGlyph" + font + how).c_str(), Alternate, id, same, u"8", u"1");
            benchmark::RegisterBenchmark(("BM_DrawText10" + font + how).c_str(), Alternate, id, same,
                                         u"0123456789", u"9876543210");
        }
        benchmark::RegisterBenchmark(("BM_TextWidth10" + font).c_str(), Width, id);
    }
    return true;
}();

}  // namespace
