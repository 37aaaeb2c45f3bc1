// The readable text sources, one UTF-8 file per language:
//   # comment
//   @language<TAB>1150<TAB>Deutsch
//   1012<TAB>MODUS
// The text is everything after the tab, as it stands.
#pragma once

#include <string>
#include <vector>

#include "menu_file.h"

namespace assetgen {

// Reads one file; throws std::runtime_error naming the file and line of the
// first fault (unknown line, duplicate tag, text over 45 characters, a
// character outside the 16-bit range or a control character).
LanguageTexts ReadTextSource(const std::string& path);

// Every *.txt of the folder, the language 1149 (English) first, the others
// by id.
std::vector<LanguageTexts> ReadTextSources(const std::string& folder);

std::u16string Utf8ToUtf16(const std::string& text);

}  // namespace assetgen
