/*
 * Cuts the shared buffer's UTF-16 text into lines and converts between UTF-16 and UTF-8.
 * TakeCompleteLines finds the buffer's length, splits off everything up to the last line feed,
 * converts each piece and moves the rest to the front.
 */
#include "host/log/log_text.h"

#include <cstring>

namespace gzlog {

size_t BufferLength(const char16_t* buffer, size_t capacity) {
    size_t n = 0;
    while (n < capacity && buffer[n] != 0) ++n;
    return n;
}

std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
    std::vector<std::u16string_view> pieces;
    size_t start = 0;
    // With "<=", the piece after the last line feed is visited as well. For u"a\n\nb", the pieces
    // are "a" and "b", and the empty piece between the feeds fails end > start.
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate followed by a low one is combined: D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::optional<std::u16string> FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Continuation bytes 0x80..0xBF and leads from 0xF0 fall to 3 and are rejected below.
        const size_t extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 3;
        // Four-byte sequences (and stray bytes) lie beyond 16 bits.
        if (extra == 3 || text.size() - i <= extra) return std::nullopt;
        char32_t c = extra == 0 ? lead : lead & (extra == 1 ? 0x1F : 0x0F);
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        // Rejects overlong forms: C0 80 decodes to 0, which is below 0x80.
        const char32_t least = extra == 0 ? 0 : extra == 1 ? 0x80 : 0x800;
        if (c < least || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;  // overlong, surrogate
        out += static_cast<char16_t>(c);
        i += extra + 1;
    }
    return out;
}

std::vector<std::string> TakeCompleteLines(char16_t* buffer, size_t capacity) {
    // With capacity 0, the terminator write below would fall outside the buffer.
    if (capacity == 0) return {};
    const size_t length = BufferLength(buffer, capacity);
    const std::u16string_view text(buffer, length);
    size_t taken = text.rfind(u'\n');
    if (taken == std::u16string_view::npos) {
        // The buffer is not full, so the unfinished line stays where it is for its next piece to
        // join.
        if (length < capacity) return {};
        taken = length;  // full without a line end: nothing can join it any more
    } else {
        taken += 1;
    }
    std::vector<std::string> lines;
    for (std::u16string_view piece : SplitLines(text.substr(0, taken))) lines.push_back(ToUtf8(piece));
    const size_t rest = length - taken;
    // The ranges overlap, hence memmove. Example: "ab\ncd" gives taken 3, line "ab" and rest 2,
    // leaving "cd" terminated. Rest is always below capacity, so the terminator fits.
    std::memmove(buffer, buffer + taken, rest * sizeof(char16_t));
    buffer[rest] = 0;
    return lines;
}

}  // namespace gzlog
