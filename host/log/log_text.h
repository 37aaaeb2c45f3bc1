// Text handling shared by the log writer and the viewer: the shared buffer's
// length, its lines, and UTF-16 to UTF-8 for the socket and the terminal.
// The conversions serve the rest of the program and the asset generator
// too.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/log/log_names.h"

namespace gzlog {

// Length of the text in a buffer of capacity units. A buffer without a
// terminator (left so by a crashed process) counts as full, so that nobody
// reads past it.
size_t BufferLength(const char16_t* buffer, size_t capacity = kBufferUnits);

// The pieces of a text between line feeds; empty pieces are skipped.
std::vector<std::u16string_view> SplitLines(std::u16string_view text);

// UTF-8 of a UTF-16 text; unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);
// UTF-16 of a UTF-8 text whose characters all fit 16 bits (the gauge's
// texts); nothing for bad UTF-8 or a character beyond U+FFFF.
std::optional<std::u16string> FromUtf8(std::string_view text);

// For the viewer: takes the complete lines out of a copy of the buffer of
// capacity units, whatever it holds, and moves an unfinished last line to
// the start, where its next piece will join it, terminated. A full buffer
// without a line feed is taken whole.
std::vector<std::string> TakeCompleteLines(char16_t* buffer, size_t capacity = kBufferUnits);

}  // namespace gzlog
