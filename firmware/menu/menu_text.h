// Each menu row's text in the chosen language (falling back to English),
// from the menu-text file (display/menu_text_file.h): g_menu.text.textOffset
// holds every MenuTable row's position in the file.
//
//   GetMenuTagDesc(1001)      text of the first row with id 1001 (copied, <= 45 chars)
//   RowText(index)            text of the table row at that index (copied, <= 45 chars)
// Copied texts share GetText's buffer: draw the result at once.
#pragma once

#include <cstdint>

#include "firmware/display/menu_text_file.h"

// Loads the file (once) and gives every MenuTable row its text for the
// `language` setting. Power-on and the Language choice call it.
void InitMenuText();

// Every row (end row included) whose id the language has gets that text's
// position; the others keep theirs.
void SetLanguageText(const LanguageEntry* language);

// GetText of the row at this MenuTable index; "*****" for no such row.
const char16_t* RowText(int32_t row);
// RowText of the first row with this id; "*****" when no row has it.
const char16_t* GetMenuTagDesc(uint32_t id);
