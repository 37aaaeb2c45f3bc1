#include "firmware/menu/menu_text.h"

#include <algorithm>
#include <array>

#include "firmware/menu/menu_state.h"
#include "firmware/menu/menu_table.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"

namespace {
constexpr const char16_t kNoText[] = u"*****";

// The menu's rows in order of their ids, so that the rows of a tag are
// found by halving rather than by a search of the whole table.
const std::array<int16_t, kMenuRowCount>& RowsById() {
    static const std::array<int16_t, kMenuRowCount> rows = [] {
        std::array<int16_t, kMenuRowCount> r{};
        for (int32_t i = 0; i < kMenuRowCount; ++i) r[i] = static_cast<int16_t>(i);
        std::stable_sort(r.begin(), r.end(), [](int16_t a, int16_t b) { return MenuTable[a].id < MenuTable[b].id; });
        return r;
    }();
    return rows;
}
}  // namespace

// Every row gets the first string of the language with its id as tag, as
// FindString would give it row by row; one pass over the language's index
// instead of one per row (a power-on did 199 searches of the whole index).
void SetLanguageText(const LanguageEntry* language) {
    const std::array<int16_t, kMenuRowCount>& rows = RowsById();
    bool found[kMenuRowCount] = {};
    const uint32_t count = StringCount(language);
    for (uint32_t j = 0; j < count; ++j) {
        const StringIndexEntry e = StringIndexAt(language, j);
        auto it = std::lower_bound(rows.begin(), rows.end(), e.tag,
                                   [](int16_t row, uint32_t tag) { return MenuTable[row].id < tag; });
        for (; it != rows.end() && MenuTable[*it].id == e.tag; ++it) {
            if (found[*it]) continue;
            found[*it] = true;
            if (e.position != 0) g_menu.text.textOffset[*it] = e.position;
        }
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
