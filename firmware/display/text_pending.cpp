// Text drawing arrives with the fonts; until then text measures and draws
// as if no menu-text file were loaded.
#include "firmware/display/text.h"

int32_t DrawText(const char16_t*, int16_t, int16_t, uint8_t, uint8_t) { return 0; }
int32_t TextWidth(const char16_t*, uint8_t) { return 0; }
int32_t FontHeight(uint8_t) { return 0; }
int32_t DrawGlyph(char16_t, int16_t, int16_t, uint8_t, uint8_t) { return 0; }
void IntToText(int32_t, char16_t* buffer) { buffer[0] = 0; }
