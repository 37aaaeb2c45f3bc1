// Fuzzes the menu-text loader: whatever bytes it accepts, every lookup and
// every drawing that follows must stay inside them.
#include <cstddef>
#include <cstdint>

#include "firmware/display/text.h"
#include "firmware/menu/menu_state.h"
#include "firmware/menu/menu_table.h"
#include "firmware/menu/menu_text.h"
#include "firmware/runtime/main_loop.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "fuzz/null_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gzfuzz::InstallNullHost();
    g_menu.text = MenuTextState{};
    if (!LoadMenuTextImage(data, size)) return 0;

    for (int32_t language : {kLanguageEnglish, kLanguageDeutsch, 1152}) {
        g_runtime.settings.language = language;
        InitMenuText();
        for (int32_t row = 0; row < kMenuRowCount; ++row) {
            RowText(row);
            if (const char16_t* text = GetTextIn(MenuTable[row].id, language)) {
                volatile char16_t sink = 0;
                for (const char16_t* p = text; *p != 0; ++p) sink = *p;
                (void)sink;
            }
        }
        GetTagText(1189);
    }
    const char16_t sample[] = {u'A', u'0', u' ', 0x0A, 0x17, 0x18, u'-', 0x01A9, 0};
    for (uint8_t font = 0; font < 5; ++font) {
        FontHeight(font);
        TextWidth(sample, font);
        DrawText(sample, 0, 0, font, font);
        DrawText(sample, -30000, 32000, font, 9);
    }
    return 0;
}
