/*
 * Keeps an ini file's text as a list of lines so it can be read and edited in place and written
 * back with its own line ends and byte-order mark, and reads and writes whole files. IniText
 * splits the text once in the constructor; Get and Set then scan the lines for a "[section]"
 * header followed by "key=value" lines, using the helpers in the anonymous namespace. Text() joins
 * the lines again for WriteTextFileAtomically. The Parse and Format helpers turn values to and
 * from text without depending on the process locale.
 */
#include "host/config/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace gzhost {

namespace {

// The same six characters as C isspace in the "C" locale, without looking at the process locale.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string Trim(const std::string& s) {
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && IsBlank(s[begin])) ++begin;
    while (end > begin && IsBlank(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

// Case is folded for ASCII letters only, so "Force" and "FORCE" match but other bytes must be
// equal.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool IsComment(const std::string& trimmed) { return !trimmed.empty() && (trimmed[0] == ';' || trimmed[0] == '#'); }

// The section name of a "[name]" line, or nothing.
std::optional<std::string> SectionName(const std::string& line) {
    const std::string t = Trim(line);
    // A "[" line with no "]" is not a header. "[]" gives an empty name.
    if (t.size() < 2 || t[0] != '[') return std::nullopt;
    const size_t close = t.find(']');
    if (close == std::string::npos) return std::nullopt;
    return Trim(t.substr(1, close - 1));
}

// The key of a "key=value" line, or nothing (comments, blank lines).
std::optional<std::string> KeyName(const std::string& line) {
    const std::string t = Trim(line);
    // A line starting with "[" never counts as a key, even when it is not a valid header. A line
    // without "=" is skipped.
    if (t.empty() || IsComment(t) || t[0] == '[') return std::nullopt;
    const size_t eq = t.find('=');
    if (eq == std::string::npos) return std::nullopt;
    return Trim(t.substr(0, eq));
}

}  // namespace

IniText::IniText(const std::string& input) {
    std::string text = input;
    // The three bytes are kept in bom_ so Text() writes them back in front.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bom_ = text.substr(0, 3);
        text.erase(0, 3);
    }
    const size_t firstNl = text.find('\n');
    // Only the first line's ending decides: "a\r\nb\n" writes every line with "\r\n", even lines
    // that had a bare "\n".
    if (firstNl != std::string::npos && firstNl > 0 && text[firstNl - 1] == '\r') eol_ = "\r\n";
    // Round trip: "a\nb" gives lines {"a","b"} with finalEol_ false, so Text() writes no line end
    // after "b"; "a\nb\n" gives the same lines with finalEol_ true.
    finalEol_ = text.empty() || text.back() == '\n';
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(std::move(line));
        start = nl + 1;
    }
}

std::optional<std::string> IniText::Get(const std::string& section, const std::string& key) const {
    bool inSection = false;
    for (const std::string& line : lines_) {
        if (const auto name = SectionName(line)) {
            // The first section of that name is the one that counts.
            if (inSection) return std::nullopt;
            inSection = SameName(*name, section);
            continue;
        }
        if (!inSection) continue;
        const auto name = KeyName(line);
        if (!name || !SameName(*name, key)) continue;
        // Only the first matching key in the section is returned. For "k = 'x y' " the value is x
        // y.
        std::string value = Trim(line.substr(line.find('=') + 1));
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
            value = value.substr(1, value.size() - 2);
        }
        return value;
    }
    return std::nullopt;
}

void IniText::Set(const std::string& section, const std::string& key, const std::string& value) {
    size_t header = lines_.size();
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i]);
        // Only the first section of that name is edited, matching what Get reads.
        if (name && SameName(*name, section)) {
            header = i;
            break;
        }
    }
    if (header == lines_.size()) {
        // A blank line separates a new section from the text before it, unless the file already
        // ends with a blank line.
        if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
        lines_.push_back("[" + section + "]");
        lines_.push_back(key + "=" + value);
        return;
    }
    // Tracking the last non-blank line puts a new key before the blank lines that end a section:
    // with "[a]", "x=1", "", "[b]", a new key goes after "x=1" and before the blank line.
    size_t lastContent = header;  // after it a missing key goes
    for (size_t i = header + 1; i < lines_.size() && !SectionName(lines_[i]); ++i) {
        if (!Trim(lines_[i]).empty()) lastContent = i;
        const auto name = KeyName(lines_[i]);
        if (name && SameName(*name, key)) {
            // The existing key's spelling is kept, with its surrounding blanks trimmed.
            lines_[i] = *name + "=" + value;
            return;
        }
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastContent) + 1, key + "=" + value);
}

std::string IniText::Text() const {
    std::string out = bom_;
    for (size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i];
        if (i + 1 < lines_.size() || finalEol_) out += eol_;
    }
    return out;
}

std::optional<std::string> ReadTextFile(const std::string& path) {
    // Binary mode keeps "\r\n" intact so IniText can tell the file's line end.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

bool WriteTextFileAtomically(const std::string& path, const std::string& text) {
    // The temporary file sits beside path so the rename stays within one directory and filesystem.
    std::string tmp = path + ".XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    // mkstemp creates the file with mode 0600; this makes the replacement readable like a normally
    // created file.
    fchmod(fd, 0644);
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // close may change errno, so the write's errno is saved first; on a short write that errno is
    // reported, otherwise the one from close.
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (done != text.size() || !closed) {
        std::remove(tmp.c_str());
        errno = done != text.size() ? savedErrno : errno;
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        const int renameErrno = errno;
        std::remove(tmp.c_str());
        errno = renameErrno;
        return false;
    }
    return true;
}

std::optional<long long> ParseProfileInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    // std::from_chars accepts no leading "+", so the sign is read here and the digits are parsed
    // unsigned. " -12abc" gives -12; a value too large for long long gives nothing.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data() + i) return std::nullopt;
    return negative ? -value : value;
}

std::optional<float> ParseProfileFloat(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // A second sign is not a number.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) return std::nullopt;
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    // from_chars would accept "inf" and "nan"; the finiteness test turns those into nothing.
    if (ec != std::errc() || end == text.data() + i || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

std::string FormatProfileFloat(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatGeneral(double value) {
    char buffer[64];
    // Fixed or exponent form, whichever %g would choose: 1234567.0 gives "1.23457e+06", 0.0001
    // gives "0.0001".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

}  // namespace gzhost
