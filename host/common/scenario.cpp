/*
 * Parses the line-based scenario language and runs it against a ScenarioTarget. ParseScenario
 * reads the stream in blocks, strips comments and splits each line into words. It then looks up
 * the first word in kVerbs, checks the word count and the words, and builds a ScenarioCommand;
 * wait, slider and stream lines keep only their parsed numbers, and every other verb keeps its
 * words. RunScenario walks the commands in order, driving the target, and stops at the first
 * failed check or at close. A StateCache lives for the whole run and is forgotten before every
 * command except state and expect, so consecutive state and expect lines can reuse what it holds.
 */
#include "host/common/scenario.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "firmware/firmware.h"
#include "host/common/png_io.h"
#include "host/common/reference_picture.h"
#include "host/common/short_decimal.h"
#include "host/common/state_cache.h"
#include "host/common/trace_writer.h"
#include "platform/platform.h"

namespace gzhost {

namespace {

// One row of the verb table: the spelling, the kind a run switches on, and how many words may
// follow the verb. ParseScenario checks that count before ReadArgs looks at the words.
struct Verb {
    std::string_view name;
    ScenarioVerb kind;
    size_t minArgs;
    size_t maxArgs;
};

// mouse allows 2 or 3 words (x, y and an optional down or up), and compare allows 1 or 2 (the file
// and an optional allowed pixel count). Names are distinct, so FindVerb's first match is the only
// one.
constexpr Verb kVerbs[] = {
    {"wait", ScenarioVerb::kWait, 1, 1},
    {"press", ScenarioVerb::kPress, 1, 1},
    {"release", ScenarioVerb::kRelease, 0, 0},
    {"click", ScenarioVerb::kClick, 1, 1},
    {"hold", ScenarioVerb::kHold, 2, 2},
    {"mouse", ScenarioVerb::kMouse, 2, 3},
    {"slider", ScenarioVerb::kSlider, 1, 1},
    {"cell", ScenarioVerb::kCell, 1, 1},
    {"model", ScenarioVerb::kModel, 1, 1},
    {"lcd", ScenarioVerb::kLcd, 1, 1},
    {"shot", ScenarioVerb::kShot, 1, 1},
    {"state", ScenarioVerb::kState, 0, 0},
    {"close", ScenarioVerb::kClose, 0, 0},
    {"force", ScenarioVerb::kForce, 1, 1},
    {"expect", ScenarioVerb::kExpect, 2, 2},
    {"wait-line", ScenarioVerb::kWaitLine, 2, 2},
    {"compare", ScenarioVerb::kCompare, 1, 2},
    {"stream", ScenarioVerb::kStream, 4, 4},
    {"trace", ScenarioVerb::kTrace, 1, 1},
    {"power-cycle", ScenarioVerb::kPowerCycle, 0, 0},
};

// The match is exact and case-sensitive, so "Wait" is an unknown command. It returns a pointer
// into the static table, which is why ScenarioCommand::verb can keep a view of the name.
const Verb* FindVerb(std::string_view word) {
    for (const Verb& v : kVerbs) {
        if (word == v.name) return &v;
    }
    return nullptr;
}

// The word read whole by std::from_chars, which costs a fraction of the C
// conversions; a word it does not take whole goes the C library's way, so
// what is accepted and what it reads as are as before.
template <typename T>
bool FromCharsWhole(std::string_view s, T& out, int base = 10) {
    const char* const end = s.data() + s.size();
    if constexpr (std::is_floating_point_v<T>) {
        const auto [stop, ec] = std::from_chars(s.data(), end, out);
        // Below the normal range the C library says ERANGE, which counts.
        return ec == std::errc() && stop == end && std::isnormal(out);
    } else {
        const auto [stop, ec] = std::from_chars(s.data(), end, out, base);
        // For integers, from_chars refuses a leading '+' and any value out of the type's range.
        // Such words fall through to strtol or strtoull in the callers.
        return ec == std::errc() && stop == end;
    }
}

// The C conversions below read a copy that ends in a NUL: a word may hold
// a NUL byte, where they stop as at its end, and then they did not take the
// word whole.
bool TookAll(const std::string& s, const char* end) { return end != s.c_str() && end == s.c_str() + s.size(); }

// Tries from_chars first and falls back to strtol. For example, "+42" is refused by from_chars,
// but strtol reads it as 42. Both paths check the inclusive range min..max, and an empty word
// fails at once.
bool ParseInt(std::string_view s, long min, long max, long& out) {
    if (s.empty()) return false;
    long whole = 0;
    if (FromCharsWhole(s, whole)) {
        if (whole < min || whole > max) return false;
        out = whole;
        return true;
    }
    const std::string word(s);
    char* end = nullptr;
    // errno is cleared so that a leftover value does not make a valid word look out of range;
    // strtol sets ERANGE when the value does not fit a long.
    errno = 0;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (!TookAll(word, end) || errno != 0 || v < min || v > max) return false;
    out = v;
    return true;
}

// A decimal number (no hex, no inf or nan) that a 32-bit float can hold.
bool ParseFloat(std::string_view s, double& out) {
    // The character filter keeps hex, inf, nan and blanks away from both conversions: "1e3"
    // passes, while "0x10" fails on the 'x'.
    if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return false;
    // Values beyond FLT_MAX are refused even though a double can hold them, so "1e39" fails. Zero
    // is not a normal number, so "0" also takes the strtod path, which accepts it.
    if (FromCharsWhole(s, out)) return std::fabs(out) <= FLT_MAX;
    const std::string word(s);
    char* end = nullptr;
    errno = 0;
    out = std::strtod(word.c_str(), &end);
    return TookAll(word, end) && errno == 0 && std::fabs(out) <= FLT_MAX;
}

// A 32-bit word in decimal or, after 0x, in hex.
bool ParseWord(std::string_view s, uint32_t& out) {
    // "0x" alone is too short to count as hex, so it is read as decimal and fails. "0x1F" reads
    // the digits "1F" in base 16, giving 31.
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    const std::string_view digits = hex ? s.substr(2) : s;
    uint64_t whole = 0;
    if (FromCharsWhole(digits, whole, hex ? 16 : 10)) {
        // The 64-bit parse lets a value that is too big be seen and refused instead of wrapping:
        // "4294967296" fails.
        if (whole > 0xFFFFFFFFull) return false;
        out = static_cast<uint32_t>(whole);
        return true;
    }
    // Requiring a hex digit first stops strtoull from skipping blanks or taking a sign, so "-1"
    // and "+5" are refused.
    if (digits.empty() || !std::isxdigit(static_cast<unsigned char>(digits[0]))) return false;
    const std::string word(digits);
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(word.c_str(), &end, hex ? 16 : 10);
    if (!TookAll(word, end) || errno != 0 || v > 0xFFFFFFFFull) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

// A stream line's force or travel: a decimal number a 32-bit float can
// hold, read as strtof reads it (a value too small for a normal float,
// 1e-40, is still a number the line may give and becomes the nearest
// float).
bool ParseStreamValue(std::string_view s, float& out) {
    // ShortDecimalToFloat is tried first. When it does not take the word, ParseFloat decides
    // whether the word is acceptable at all, and its double serves only as that check.
    if (ShortDecimalToFloat(s, out)) return true;
    double checked = 0;
    if (!ParseFloat(s, checked)) return false;
    // When from_chars cannot give a normal float, as for "1e-40" or "0", strtof reads the word to
    // the nearest float.
    if (!FromCharsWhole(s, out)) out = std::strtof(std::string(s).c_str(), nullptr);
    return true;
}

// Returns -1 for any other word. ReadArgs reports that as an unknown key, so a run never passes -1
// to KeyCentre.
int KeyIndexOf(std::string_view name) {
    if (name == "left") return kKeyLeft;
    if (name == "middle") return kKeyMiddle;
    if (name == "right") return kKeyRight;
    if (name == "bottom") return kKeyBottom;
    return -1;
}

// True for the verbs whose words are all numbers a run takes from the
// command itself: a long generated script is mostly these lines, and they
// keep no copy of their words.
bool KeepsNumbersOnly(ScenarioVerb kind) {
    // For these three verbs, RunScenario reads only the fields ReadArgs stored, never args. A verb
    // added here without such fields would run with an empty args.
    return kind == ScenarioVerb::kWait || kind == ScenarioVerb::kSlider || kind == ScenarioVerb::kStream;
}

// Checks a line's words (after its verb) and keeps the numbers a run takes
// from them; the reason when a word is wrong.
std::string ReadArgs(ScenarioCommand& c, const std::string_view* a, size_t count) {
    using std::string;
    // For most verbs n and f are used only to check a word. RunScenario converts those words again
    // from args (std::stoi, std::stol, strtof).
    long n = 0;
    double f = 0;
    switch (c.kind) {
        case ScenarioVerb::kWait:
        case ScenarioVerb::kHold:
            // a[count - 1] is the last word: wait's only word and hold's second, after the key.
            // The bound of 100000000 ms keeps the value within int32_t for c.whole.
            if (!ParseInt(a[count - 1], 0, 100000000, n)) return "bad time '" + string(a[count - 1]) + "'";
            c.whole = static_cast<int32_t>(n);
            break;
        case ScenarioVerb::kMouse:
            // Both coordinates are range-checked here, so the std::stoi calls in RunScenario get
            // words already known to be integers from -100000 to 100000.
            if (!ParseInt(a[0], -100000, 100000, n) || !ParseInt(a[1], -100000, 100000, n)) return "bad point";
            if (count == 3 && a[2] != "down" && a[2] != "up") return "expected 'down' or 'up'";
            break;
        case ScenarioVerb::kSlider:
            if (!ParseInt(a[0], platform::kSliderMin, platform::kSliderMax, n)) {
                return "slider position must be " + std::to_string(platform::kSliderMin) + ".." +
                       std::to_string(platform::kSliderMax);
            }
            c.whole = static_cast<int32_t>(n);
            break;
        case ScenarioVerb::kCell:
            // The row is only checked here; the run reads it again from the word with std::stoi.
            if (!ParseInt(a[0], 0, 7, n)) return "capacity row must be 0..7";
            break;
        case ScenarioVerb::kModel:
            if (a[0] != "GZA" && a[0] != "GZB") return "model must be GZA or GZB";
            break;
        case ScenarioVerb::kForce:
            // The force is checked as a float but kept as a word; the run converts it with strtof.
            if (!ParseFloat(a[0], f)) return "bad force '" + string(a[0]) + "'";
            break;
        case ScenarioVerb::kWaitLine:
            if (!ParseInt(a[1], 0, 100000000, n)) return "bad time '" + string(a[1]) + "'";
            break;
        case ScenarioVerb::kCompare:
            // compare's optional second word is the number of pixels allowed to differ, from 0 to
            // 1000000.
            if (count == 2 && !ParseInt(a[1], 0, 1000000, n)) return "bad pixel count";
            break;
        case ScenarioVerb::kStream:
            // The stream's numbers are stored now, so running the line needs no parsing.
            if (!ParseStreamValue(a[0], c.force)) return "stream: bad force or travel '" + string(a[0]) + "'";
            if (!ParseStreamValue(a[1], c.travel)) return "stream: bad force or travel '" + string(a[1]) + "'";
            if (!ParseWord(a[2], c.status) || !ParseWord(a[3], c.limit)) {
                return "stream: status and limit must be 32-bit words";
            }
            break;
        default: break;
    }
    // The key check comes after the switch. For hold the time is checked first, so a line that is
    // wrong in both words reports the time.
    if (c.kind == ScenarioVerb::kHold || c.kind == ScenarioVerb::kClick || c.kind == ScenarioVerb::kPress) {
        if (KeyIndexOf(a[0]) < 0) return "unknown key '" + string(a[0]) + "' (left, middle, right, bottom)";
    }
    return {};
}

// std::isspace without its call for the ASCII characters every line is
// made of.
bool IsBlank(char c) {
    // ASCII blanks are the space and bytes 9..13 (tab through carriage return), the set
    // std::isspace gives in the C locale. Only bytes from 0x80 up reach std::isspace.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) return u == ' ' || (u >= '\t' && u <= '\r');
    return std::isspace(u) != 0;
}

// Splits a line into words; a double-quoted word may hold blanks.
bool SplitWords(std::string_view line, std::vector<std::string_view>& words) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size()) break;
        // A quoted word is taken without its quotes and may be empty. The closing quote ends the
        // word even when no blank follows, so "a"b gives the two words a and b.
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            // An opening quote with no closing one fails the whole line.
            if (close == std::string_view::npos) return false;
            words.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            const size_t start = i;
            while (i < line.size() && !IsBlank(line[i])) ++i;
            words.push_back(line.substr(start, i - start));
        }
    }
    return true;
}

// Where a failed compare shows its differences: FILE.diff.png beside the
// reference, or in $GZ_DIFF_DIR (made when missing) when that is set, so
// that a test suite keeps the source tree clean.
std::string DiffPathFor(const std::string& reference) {
    std::string name = reference;
    // Only a lowercase .png ending is replaced: "ref/a.png" gives "ref/a.diff.png", while "a.PNG"
    // gives "a.PNG.diff.png".
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) name.resize(name.size() - 4);
    name += ".diff.png";
    const char* dir = std::getenv("GZ_DIFF_DIR");
    if (dir == nullptr || *dir == 0) return name;
    std::error_code ec;
    // A failure to create the directory is ignored here. It surfaces when the diff PNG cannot be
    // written, and the compare message reports that.
    std::filesystem::create_directories(dir, ec);
    // Only the file name is kept under GZ_DIFF_DIR, so references of the same name in different
    // folders share one diff path.
    return (std::filesystem::path(dir) / std::filesystem::path(name).filename()).string();
}

std::string Resolve(const std::string& baseDir, const std::string& path) {
    // An empty baseDir or a path starting with '/' leaves the path as given. Otherwise
    // "pics/a.png" with baseDir "s" becomes "s/pics/a.png".
    if (baseDir.empty() || path.empty() || path[0] == '/') return path;
    return baseDir + "/" + path;
}

bool ValueMatches(const Json& actual, const std::string& expected) {
    switch (actual.kind()) {
        case Json::Kind::Int:
        case Json::Kind::Float: {
            double want = 0;
            if (!ParseFloat(expected, want)) return false;
            const double got = actual.number();
            // Numbers match within a relative 1e-4 of the larger magnitude. A value of 1.00005
            // matches "1.0001" (difference 0.00005, bound about 0.0001), but 1.0002 does not match
            // "1.0".
            return std::fabs(got - want) <= 1e-4 * std::max(std::fabs(want), std::fabs(got)) ||
                   got == want;
        }
        // Booleans and null match only their lowercase words; any other kind matches its Dump text
        // exactly.
        case Json::Kind::Bool: return expected == (actual.boolean() ? "true" : "false");
        case Json::Kind::String: return actual.text() == expected;
        case Json::Kind::Null: return expected == "null";
        default: return actual.Dump() == expected;
    }
}

// Hands each line of in (without its newline) to take, reading a block at a
// time: a long script's lines read one by one with getline cost more than
// parsing them. Stops when take says false.
template <typename Take>
void ForEachLine(std::istream& in, Take&& take) {
    // Bytes after the last newline of a block stay in text and are joined to the next block, so a
    // line spanning two blocks is handed over whole.
    constexpr size_t kBlock = 64 * 1024;
    std::string text;
    for (;;) {
        const size_t kept = text.size();
        text.resize(kept + kBlock);
        in.read(text.data() + kept, kBlock);
        const auto got = static_cast<size_t>(in.gcount());
        text.resize(kept + got);
        // A count of 0 ends reading. Whatever text is still held is then the last line, one
        // without a trailing newline.
        if (got == 0) break;
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            // The views point into text, which is erased and resized afterwards, so take must not
            // keep them past its call.
            if (!take(std::string_view(text).substr(start, end - start))) return;
        }
        text.erase(0, start);
    }
    // take's answer is ignored here because no line follows.
    if (!text.empty()) take(std::string_view(text));
}

}  // namespace

// Hands the bytes to DeliverStreamMessage with true as its last argument. Its result is what a
// run's stream line checks.
bool ScenarioTarget::Stream(const void* bytes, size_t length) { return DeliverStreamMessage(bytes, length, true); }

ParseResult ParseScenario(std::istream& in, const std::string& name) {
    ParseResult result;
    std::vector<std::string_view> words;
    int number = 0;
    // fail records "NAME:LINE: why" and returns false; the line callback returns that value, which
    // stops ForEachLine at the first bad line. Commands parsed before that line stay in result.
    const auto fail = [&](const std::string& why) {
        result.error = name + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    ForEachLine(in, [&](std::string_view text) {
        ++number;
        // Everything from '#' on is dropped, even inside quotes. A line such as force "a#b" loses
        // its closing quote and fails as unterminated.
        text = text.substr(0, text.find('#'));
        // words is reused from line to line; its views point only into the current block.
        words.clear();
        if (!SplitWords(text, words)) return fail("unterminated quotation mark");
        // Blank and comment-only lines still advanced number, so reported line numbers are those
        // of the file.
        if (words.empty()) return true;
        const Verb* verb = FindVerb(words[0]);
        if (verb == nullptr) return fail("unknown command '" + std::string(words[0]) + "'");
        // words holds at least one word here, so words.size() - 1 cannot wrap.
        if (words.size() - 1 < verb->minArgs || words.size() - 1 > verb->maxArgs) {
            return fail("wrong number of arguments for '" + std::string(verb->name) + "'");
        }
        ScenarioCommand c;
        c.verb = verb->name;
        c.kind = verb->kind;
        c.line = number;
        const std::string error = ReadArgs(c, words.data() + 1, words.size() - 1);
        if (!error.empty()) return fail(error);
        // The words are copied into owned strings because their views die with the block.
        if (!KeepsNumbersOnly(c.kind)) c.args.assign(words.begin() + 1, words.end());
        result.commands.push_back(std::move(c));
        return true;
    });
    return result;
}

RunResult RunScenario(const std::vector<ScenarioCommand>& commands, const std::string& name,
                      ScenarioTarget& target, std::ostream& out, const std::string& baseDir) {
    RunResult result;
    // Sets only the status and message. Each use is followed by a return, so a run stops at its
    // first failed check.
    const auto fail = [&](const ScenarioCommand& c, const std::string& why) {
        result.status = 1;
        result.message = name + ":" + std::to_string(c.line) + ": " + why;
    };

    StateCache state;
    for (const ScenarioCommand& c : commands) {
        const auto& a = c.args;
        // Before any command other than state and expect, the cache is dropped, so the next state
        // or expect reads afresh.
        if (c.kind != ScenarioVerb::kState && c.kind != ScenarioVerb::kExpect) state.Forget();
        if (c.kind == ScenarioVerb::kWait) {
            target.WaitMs(static_cast<uint32_t>(c.whole));
        } else if (c.kind == ScenarioVerb::kPress) {
            const auto p = KeyCentre(KeyIndexOf(a[0]));
            target.SetMouse(p.x, p.y, true);
        } else if (c.kind == ScenarioVerb::kRelease) {
            // INT32_MIN for both coordinates, with down false, is the release that release, click
            // and hold all use.
            target.SetMouse(INT32_MIN, INT32_MIN, false);
        } else if (c.kind == ScenarioVerb::kClick || c.kind == ScenarioVerb::kHold) {
            const auto p = KeyCentre(KeyIndexOf(a[0]));
            target.SetMouse(p.x, p.y, true);
            // click presses for 100 ms and hold for its own time. Both then release and wait 50 ms
            // more, so "hold left 500" takes 550 ms of waiting.
            target.WaitMs(c.kind == ScenarioVerb::kClick ? 100u : static_cast<uint32_t>(c.whole));
            target.SetMouse(INT32_MIN, INT32_MIN, false);
            target.WaitMs(50);
        } else if (c.kind == ScenarioVerb::kMouse) {
            // Without a third word, down stays empty; "down" gives true and "up" gives false.
            std::optional<bool> down;
            if (a.size() == 3) down = a[2] == "down";
            target.SetMouse(std::stoi(a[0]), std::stoi(a[1]), down);
        } else if (c.kind == ScenarioVerb::kSlider) {
            target.SetSlider(static_cast<int32_t>(c.whole));
        } else if (c.kind == ScenarioVerb::kForce) {
            // The force word was checked as a float at parse time. strtof converts it, and
            // SliderPositionForForce turns it into a slider position.
            target.SetSlider(SliderPositionForForce(std::strtof(a[0].c_str(), nullptr)));
        } else if (c.kind == ScenarioVerb::kCell) {
            target.ChooseCapacity(std::stoi(a[0]));
        } else if (c.kind == ScenarioVerb::kModel) {
            // GZA is row 0 and GZB row 1; parsing admits no other word.
            target.ChooseModel(a[0] == "GZA" ? 0 : 1);
        } else if (c.kind == ScenarioVerb::kLcd || c.kind == ScenarioVerb::kShot) {
            const bool lcd = c.kind == ScenarioVerb::kLcd;
            // lcd writes the display at its platform size, and shot writes the whole face.
            const std::string path = Resolve(baseDir, a[0]);
            const bool ok = lcd ? WritePng(path, target.Display(), platform::kDisplayWidth, platform::kDisplayHeight)
                                : WritePng(path, target.Face(), platform::kFaceWidth, platform::kFaceHeight);
            if (!ok) {
                fail(c, "cannot write " + path);
                return result;
            }
        } else if (c.kind == ScenarioVerb::kState) {
            // Prints the cache's dump at the target's current time, one line per state command,
            // each flushed by std::endl.
            out << state.Dump(target.NowMs()) << std::endl;
        } else if (c.kind == ScenarioVerb::kExpect) {
            // The field named by a[0] is looked up in the cached state at the target's current
            // time.
            const Json* value = state.State(target.NowMs()).Find(a[0]);
            if (value == nullptr) {
                fail(c, "expect: no field '" + a[0] + "' in the state");
                return result;
            }
            if (!ValueMatches(*value, a[1])) {
                fail(c, "expect " + a[0] + ": wanted " + a[1] + ", found " + value->Dump());
                return result;
            }
        } else if (c.kind == ScenarioVerb::kWaitLine) {
            if (!target.WaitForLine(a[0], static_cast<uint32_t>(std::stol(a[1])))) {
                fail(c, "wait-line: no transmitted line with '" + a[0] + "' within " + a[1] + " ms");
                return result;
            }
        } else if (c.kind == ScenarioVerb::kCompare) {
            const std::string path = Resolve(baseDir, a[0]);
            const std::vector<uint32_t> shown = target.Display();
            const ReferenceCheck check = CheckReference(path, shown, platform::kDisplayWidth, platform::kDisplayHeight);
            // While references are regenerated, compare never fails on differences, and the run
            // goes on with the next command.
            if (check.outcome == ReferenceCheck::Outcome::kWritten) continue;  // regenerating the references
            if (check.outcome == ReferenceCheck::Outcome::kUnwritable) {
                fail(c, "cannot write " + path);
                return result;
            }
            // kUnreadable and kSizeDiffers both end here, with the same message.
            if (check.outcome != ReferenceCheck::Outcome::kCompared) {
                fail(c, "compare: cannot read a 320 x 240 reference " + path);
                return result;
            }
            // The second word, when given, is the tolerance: "compare a.png 10" passes with up to
            // 10 differing pixels.
            const long allowed = a.size() == 2 ? std::stol(a[1]) : 0;
            const long differing = static_cast<long>(check.differing);
            if (differing > allowed) {
                // Differences in red over a faded copy of the display.
                std::vector<uint32_t> diff(shown.size());
                for (size_t i = 0; i < shown.size(); ++i) {
                    // A matching pixel c becomes ((c >> 2) & 0x3F3F3F) + 0xA0A0A0: each channel a
                    // quarter of itself plus 160. The mask stops bits shifting in from the next
                    // channel, so white becomes 0xDFDFDF and black 0xA0A0A0; each differing pixel
                    // is pure red.
                    diff[i] = shown[i] == check.reference[i] ? ((shown[i] >> 2) & 0x3F3F3F) + 0xA0A0A0 : 0xFF0000;
                }
                const std::string diffPath = DiffPathFor(path);
                const bool written = WritePng(diffPath, diff, platform::kDisplayWidth, platform::kDisplayHeight);
                fail(c, "compare " + a[0] + ": " + std::to_string(differing) + " pixels differ (allowed " +
                            std::to_string(allowed) + "), " + (written ? "see " : "cannot write ") + diffPath);
                return result;
            }
        } else if (c.kind == ScenarioVerb::kStream) {
            StreamMessage m;
            // The message is built from the numbers ReadArgs stored, and the struct's bytes go to
            // the target whole.
            m.kind = kStandMessageKind;
            m.force = c.force;
            m.travel = c.travel;
            m.status = c.status;
            m.limit = c.limit;
            // false means the gauge has not yet taken earlier messages, so a script waits between
            // stream lines.
            if (!target.Stream(&m, sizeof m)) {
                fail(c, "stream: the gauge has not taken the earlier messages (wait between them)");
                return result;
            }
        } else if (c.kind == ScenarioVerb::kTrace) {
            // `trace off` ends it; a file of that name is `./off`.
            TraceWriter* trace = target.Trace();
            // Start and Stop fill error when they fail. The default text is what is reported when
            // the target keeps no trace.
            std::string error = "this target keeps no trace";
            const bool ok = trace != nullptr &&
                            (a[0] == "off" ? trace->Stop(error)
                                           : trace->Start(a[0] == "-" ? a[0] : Resolve(baseDir, a[0]), error));
            if (!ok) {
                fail(c, "trace: " + error);
                return result;
            }
        } else if (c.kind == ScenarioVerb::kPowerCycle) {
            // power-cycle reports nothing, and the run goes on with the next command.
            target.PowerCycle();
        } else if (c.kind == ScenarioVerb::kClose) {
            // close ends the run at once: no later command runs, and closed tells the caller.
            target.Close();
            result.closed = true;
            return result;
        }
    }
    return result;
}

}  // namespace gzhost
