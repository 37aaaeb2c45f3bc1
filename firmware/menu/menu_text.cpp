#include "firmware/menu/menu_text.h"

#include "firmware/menu/menu_state.h"
#include "firmware/menu/menu_table.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"

namespace {
constexpr const char16_t kNoText[] = u"*****";
}  // namespace

void SetLanguageText(const LanguageEntry* language) {
    for (int32_t row = 0; row < kMenuRowCount; ++row) {
        const uint32_t record = FindString(language, MenuTable[row].id);
        if (record != 0) g_menu.text.textOffset[row] = record;
    }
}

void InitMenuText() {
    LoadMenuTextFile(kLanguageEnglish, g_runtime.settings.language);
    for (uint32_t& offset : g_menu.text.textOffset) offset = 0;
    SetLanguageText(FindLanguage(kLanguageEnglish));
    if (g_runtime.settings.language != kLanguageEnglish) SetLanguageText(FindLanguage(g_runtime.settings.language));
}

const char16_t* RowText(int32_t row) {
    if (row < 0 || row >= kMenuRowCount) return kNoText;
    return GetText(g_menu.text.textOffset[row]);
}

const char16_t* GetMenuTagDesc(uint32_t id) { return RowText(FindRow(id)); }
