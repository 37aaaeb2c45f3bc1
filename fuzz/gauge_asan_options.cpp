// AddressSanitizer's options for the whole-gauge targets: memcmp is not
// checked byte by byte. The firmware compares each glyph it draws with its
// decoded copy (firmware/display/lcd.cpp), thousands of bytes a character,
// and checking those reads cost a third of every input; the loader whose
// data they read is fuzzed with the checks on (menu_text_fuzz), and every
// other read and write of the firmware is still checked.
extern "C" const char* __asan_default_options() { return "intercept_memcmp=0"; }
