/*
 * Reads the committed generated assets back for the tests. ReadBytes loads a file whole.
 * ParseMenuTextFile walks the menu-text file's language and font tables into maps, recording each
 * out-of-range position as a fault and going on instead of stopping. ReadTextSources loads the
 * tab-separated text sources. CommittedMenuTextFile parses the file once and shares the result,
 * and MenuTextFile and ParsedFont answer lookups on it.
 */
#include "assets/asset_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace gzassets {

namespace {

// Language id that Text falls back to when the requested language lacks a tag.
constexpr uint16_t kEnglish = 1149;

// Little-endian reads with no bounds check, so callers must check the bytes with fits first; bytes
// 0x34 0x12 give 0x1234.
uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is widened before its shift so that a byte of 0x80 or more does not shift into
    // an int's sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

}  // namespace

std::string SourceDir() { return std::string(GZ_SOURCE_DIR) + "/assets"; }
std::string GeneratedDir() { return SourceDir() + "/generated"; }

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file yields an empty vector, which ParseMenuTextFile reports as
    // shorter than its header.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int ParsedFont::Advance(char16_t code) const {
    const auto it = glyphs.find(code);
    return it == glyphs.end() ? -1 : it->second.width;
}

int ParsedFont::Width(const std::u16string& text) const {
    int width = 0;
    for (char16_t c : text) {
        const int a = Advance(c);
        // One missing character makes the whole width -1 rather than a partial sum.
        if (a < 0) return -1;
        width += a;
    }
    return width;
}

const ParsedFont* MenuTextFile::Font(uint16_t id) const {
    for (const ParsedFont& f : fonts) {
        if (f.id == id) return &f;
    }
    return nullptr;
}

std::u16string MenuTextFile::Text(uint16_t language, uint16_t tag) const {
    // Tries the requested language, then English; when the requested language is English it is
    // simply looked up twice.
    for (uint16_t lang : {language, kEnglish}) {
        const auto l = texts.find(lang);
        if (l == texts.end()) continue;
        const auto t = l->second.find(tag);
        if (t != l->second.end()) return t->second;
    }
    // Neither language has the tag, so a marker string comes back instead of an empty text.
    return u"*****";
}

MenuTextFile ParseMenuTextFile(const std::vector<uint8_t>& b) {
    MenuTextFile file;
    // True when n bytes from at lie inside the file; written as n <= size - at so that a large
    // offset read from the file cannot overflow at + n.
    auto fits = [&](size_t at, size_t n) { return at <= b.size() && n <= b.size() - at; };
    // Faults are collected, not thrown, so one parse reports every broken place while the broken
    // entry is skipped.
    auto fault = [&](const std::string& what) { file.faults.push_back(what); };
    if (!fits(0, 46)) {
        fault("shorter than its header");
        return file;
    }
    // The header gives the start of the language table at byte 30 and of the font table at byte
    // 42; later positions are relative to one of these.
    const size_t strings = U32(b, 30);
    const size_t fonts = U32(b, 42);
    // At most 20 language entries of 8 bytes each: id, text count, and the tag index's offset from
    // the table start. An id of 0 ends the table early.
    for (size_t i = 0; i < 20; ++i) {
        const size_t entry = strings + 8 * i;
        if (!fits(entry, 8)) {
            fault("language table past the end");
            break;
        }
        const uint16_t id = static_cast<uint16_t>(U16(b, entry));
        if (id == 0) break;
        const size_t count = U16(b, entry + 2);
        const size_t index = strings + U32(b, entry + 4);
        // The language is listed even when its index is broken, so languageOrder can hold an id
        // that texts lacks.
        file.languageOrder.push_back(id);
        // Each index entry is 6 bytes: a tag and the offset of its record from the index.
        if (!fits(index, count * 6)) {
            fault("string index of " + std::to_string(id) + " past the end");
            continue;
        }
        auto& texts = file.texts[id];
        for (size_t k = 0; k < count; ++k) {
            const uint16_t tag = static_cast<uint16_t>(U16(b, index + 6 * k));
            const size_t record = index + U32(b, index + 6 * k + 2);
            if (!fits(record, 4)) {
                fault("record of tag " + std::to_string(tag) + " past the end");
                continue;
            }
            // A text record holds its length in UTF-16 units at byte 2, then the units, then a 0
            // unit; for n = 3 it needs 4 + 8 bytes.
            const size_t n = U16(b, record + 2);
            if (!fits(record + 4, 2 * n + 2)) {
                fault("text of tag " + std::to_string(tag) + " past the end");
                continue;
            }
            std::u16string text;
            for (size_t c = 0; c < n; ++c) text += static_cast<char16_t>(U16(b, record + 4 + 2 * c));
            // A missing 0 end is reported, but the text is still kept.
            if (U16(b, record + 4 + 2 * n) != 0) fault("text of tag " + std::to_string(tag) + " lacks its 0 end");
            // emplace keeps the first text of a repeated tag and reports the second.
            if (!texts.emplace(tag, text).second) fault("tag " + std::to_string(tag) + " twice in " + std::to_string(id));
        }
    }
    // Font entries are 10 bytes: id, height, glyph count and index offset. A height of 0 ends the
    // table.
    for (size_t i = 0; i < 20; ++i) {
        const size_t entry = fonts + 10 * i;
        if (!fits(entry, 10)) {
            fault("font table past the end");
            break;
        }
        ParsedFont font;
        font.id = static_cast<uint16_t>(U16(b, entry));
        font.height = static_cast<int>(U16(b, entry + 2));
        if (font.height == 0) break;
        const size_t count = U16(b, entry + 4);
        const size_t index = fonts + U32(b, entry + 6);
        if (!fits(index, count * 6)) {
            fault("glyph index of font " + std::to_string(font.id) + " past the end");
            continue;
        }
        for (size_t k = 0; k < count; ++k) {
            const char16_t code = static_cast<char16_t>(U16(b, index + 6 * k));
            const size_t record = index + U32(b, index + 6 * k + 2);
            if (!fits(record, 6)) {
                fault("glyph record past the end");
                continue;
            }
            ParsedGlyph g;
            // A glyph record has its width at byte 2 and its pixels from byte 6.
            g.width = static_cast<int>(U16(b, record + 2));
            // Four bits per pixel, with rows rounded up to whole bytes: width 5 gives (20 + 7) / 8
            // = 3 bytes per row.
            const size_t stride = (static_cast<size_t>(g.width) * 4 + 7) / 8;
            if (!fits(record + 6, stride * font.height)) {
                fault("glyph pixels past the end");
                continue;
            }
            for (int y = 0; y < font.height; ++y) {
                for (int x = 0; x < g.width; ++x) {
                    const uint8_t byte = b[record + 6 + y * stride + x / 2];
                    // The even pixel of a pair is the high nibble, so byte 0xA3 gives levels 10
                    // then 3.
                    g.levels.push_back(x % 2 == 0 ? byte >> 4 : byte & 0x0F);
                }
            }
            // A repeated glyph code keeps its first glyph.
            if (!font.glyphs.emplace(code, std::move(g)).second) fault("glyph listed twice");
        }
        file.fonts.push_back(std::move(font));
    }
    return file;
}

const MenuTextFile& CommittedMenuTextFile() {
    // Parsed on first use only; a missing file gives a MenuTextFile holding just a fault, not an
    // exception.
    static const MenuTextFile file = ParseMenuTextFile(ReadBytes(GeneratedDir() + "/vngzmv1.bin"));
    return file;
}

std::vector<SourceLanguage> ReadTextSources() {
    std::vector<SourceLanguage> out;
    // Directory order is unspecified, hence the sort by id at the end.
    for (const auto& entry : std::filesystem::directory_iterator(SourceDir() + "/text")) {
        if (entry.path().extension() != ".txt") continue;
        SourceLanguage lang;
        lang.file = entry.path().filename().string();
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            // Blank lines, lines starting with # and lines without a tab are ignored.
            if (line.empty() || line[0] == '#') continue;
            const size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            const std::string key = line.substr(0, tab);
            const std::string rest = line.substr(tab + 1);
            if (key == "@language") {
                // The value is cut at the next tab, so fields after the id are ignored; a file
                // without this line keeps id 0.
                lang.id = static_cast<uint16_t>(std::stoi(rest.substr(0, rest.find('\t'))));
                continue;
            }
            // A later line with the same tag replaces the earlier one, and a key that is not a
            // number makes std::stoi throw.
            lang.texts[static_cast<uint16_t>(std::stoi(key))] = gzlog::FromUtf8(rest).value_or(kUnreadable);
        }
        out.push_back(std::move(lang));
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return out;
}

}  // namespace gzassets
