// An ini file edited the way the Windows private-profile functions edit it:
// a key that exists is updated on its own line, a missing key is added at the
// end of its section, a missing section at the end of the file, and every
// other line (comments, other sections and keys, blank lines) stays as it was.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gzhost {

class IniText {
public:
    IniText() = default;
    explicit IniText(const std::string& text);

    // The value of section/key (names compare without case; the value is
    // trimmed and one pair of enclosing quotes removed), nothing when the
    // key is missing.
    std::optional<std::string> Get(const std::string& section, const std::string& key) const;
    void Set(const std::string& section, const std::string& key, const std::string& value);

    std::string Text() const;

private:
    std::vector<std::string> lines_;  // without their line ends
    std::string eol_ = "\n";          // the file's own line end
    std::string bom_;                 // a UTF-8 byte-order mark, kept
    bool finalEol_ = true;
};

// The whole file, or nothing when it cannot be read (missing file included).
std::optional<std::string> ReadTextFile(const std::string& path);
// Replaces the file through a temporary file beside it, so a failed write
// leaves the previous file whole. False (errno set) on failure.
bool WriteTextFileAtomically(const std::string& path, const std::string& text);

// The private-profile integer reader: optional sign and decimal digits after
// blanks; trailing text is ignored. Nothing when no digit starts the value.
std::optional<long long> ParseProfileInt(const std::string& text);
// The "%f" reader: a decimal or exponent number after blanks, trailing text
// ignored. Nothing when no finite number starts the text.
std::optional<float> ParseProfileFloat(const std::string& text);
// The shortest text that reads back as the same float ("2.5", "0", "100",
// "1.98176"), independent of the process locale.
std::string FormatProfileFloat(float value);
// As printf "%g" (six significant digits), independent of the locale.
std::string FormatGeneral(double value);

}  // namespace gzhost
