/*
 * Parses the per-language text files into LanguageTexts: each line is a comment, an @language
 * header or a numeric tag with its UTF-8 text, which is checked, converted to UTF-16 and sorted by
 * tag. ReadTextSources reads every .txt of a folder this way, puts English first and rejects
 * duplicate or missing languages. Faults are reported as std::runtime_error, with file and line
 * for faults inside a file.
 */
#include "text_source.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "host/log/log_text.h"

namespace assetgen {

namespace {

constexpr uint16_t kEnglish = 1149;

[[noreturn]] void Fail(const std::string& path, int line, const std::string& what) {
    throw std::runtime_error(path + ":" + std::to_string(line) + ": " + what);
}

// Accepts 1 to 5 decimal digits only, so no sign or space; five digits sum to at most 99999, which
// cannot overflow, and 0 or values above 65535 are refused.
bool ParseId(const std::string& s, uint16_t& out) {
    if (s.empty() || s.size() > 5) return false;
    uint32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint32_t>(c - '0');
    }
    if (v == 0 || v > 0xFFFF) return false;
    out = static_cast<uint16_t>(v);
    return true;
}

}  // namespace

std::u16string Utf8ToUtf16(const std::string& text) {
    if (auto converted = gzlog::FromUtf8(text)) return *converted;
    throw std::runtime_error("bad UTF-8, or a character outside the 16-bit range");
}

LanguageTexts ReadTextSource(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    LanguageTexts lang;
    std::string line;
    int number = 0;
    // Counts every physical line, blanks and comments included, so error messages point at the
    // real line.
    while (std::getline(in, line)) {
        ++number;
        // Drops the CR of CRLF files so it does not end up in the text, where it would fail the
        // control-character check.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) Fail(path, number, "expected ID<TAB>text");
        const std::string key = line.substr(0, tab);
        // Only the first tab splits; further tabs stay in the text and are then refused as control
        // characters.
        const std::string rest = line.substr(tab + 1);
        if (key == "@language") {
            const size_t tab2 = rest.find('\t');
            if (tab2 == std::string::npos || !ParseId(rest.substr(0, tab2), lang.id)) {
                Fail(path, number, "expected @language<TAB>id<TAB>name");
            }
            // A later @language line overwrites an earlier one.
            lang.name = rest.substr(tab2 + 1);
            continue;
        }
        uint16_t tag = 0;
        if (!ParseId(key, tag)) Fail(path, number, "the tag must be a number 1..65535");
        std::u16string text;
        try {
            text = Utf8ToUtf16(rest);
        } catch (const std::exception& e) {
            // Rethrows the conversion error with the file and line in front.
            Fail(path, number, e.what());
        }
        if (text.empty()) Fail(path, number, "empty text");
        if (text.size() > menufile::kMaxTextLength) Fail(path, number, "longer than 45 characters");
        for (char16_t c : text) {
            if (c < 0x20 || (c >= 0x7F && c < 0xA0)) Fail(path, number, "control character in the text");
        }
        // Linear search over the texts read so far, so a duplicate is caught before sorting.
        for (const auto& [t, _] : lang.texts) {
            if (t == tag) Fail(path, number, "tag " + key + " given twice");
        }
        lang.texts.emplace_back(tag, text);
    }
    // ParseId never yields 0, so an id of 0 here means no valid @language line set it.
    if (lang.id == 0) Fail(path, number, "no @language line");
    std::sort(lang.texts.begin(), lang.texts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return lang;
}

std::vector<LanguageTexts> ReadTextSources(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path().string());
    }
    std::vector<LanguageTexts> languages;
    for (const std::string& f : files) languages.push_back(ReadTextSource(f));
    // directory_iterator gives no fixed order; sorting puts 1149 first and the rest ascending,
    // which also brings equal ids next to each other for the check below.
    std::sort(languages.begin(), languages.end(), [](const LanguageTexts& a, const LanguageTexts& b) {
        if ((a.id == kEnglish) != (b.id == kEnglish)) return a.id == kEnglish;
        return a.id < b.id;
    });
    for (size_t i = 1; i < languages.size(); ++i) {
        if (languages[i].id == languages[i - 1].id) {
            throw std::runtime_error("language " + std::to_string(languages[i].id) + " given by two files");
        }
    }
    if (languages.empty() || languages.front().id != kEnglish) {
        throw std::runtime_error("no English (1149) text source in " + folder);
    }
    return languages;
}

}  // namespace assetgen
