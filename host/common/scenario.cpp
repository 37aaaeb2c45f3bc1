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
#include "host/common/state_json.h"
#include "host/common/trace_writer.h"
#include "platform/platform.h"

namespace gzhost {

namespace {

using namespace std::string_view_literals;  // a verb's size is compared first

struct Verb {
    std::string_view name;
    size_t minArgs;
    size_t maxArgs;
};

constexpr Verb kVerbs[] = {
    {"wait", 1, 1},   {"press", 1, 1},   {"release", 0, 0}, {"click", 1, 1},  {"hold", 2, 2},
    {"mouse", 2, 3},  {"slider", 1, 1},  {"cell", 1, 1},    {"model", 1, 1},  {"lcd", 1, 1},
    {"shot", 1, 1},   {"state", 0, 0},   {"close", 0, 0},   {"force", 1, 1},  {"expect", 2, 2},
    {"wait-line", 2, 2}, {"compare", 1, 2}, {"stream", 4, 4}, {"trace", 1, 1},
    {"power-cycle", 0, 0},
};

// True when the conversion took the whole word: a word may hold a NUL byte,
// where the C conversions stop as at its end.
bool TookAll(const std::string& s, const char* begin, const char* end) {
    return end != begin && end == s.c_str() + s.size();
}

// The word read whole by std::from_chars, which costs a fraction of the C
// conversions; a word it does not take whole goes the C library's way, so
// what is accepted and what it reads as are as before.
template <typename T>
bool FromCharsWhole(const std::string& s, T& out, int base = 10) {
    const char* const end = s.data() + s.size();
    if constexpr (std::is_floating_point_v<T>) {
        const auto [stop, ec] = std::from_chars(s.data(), end, out);
        // Below the normal range the C library says ERANGE, which counts.
        return ec == std::errc() && stop == end && std::isnormal(out);
    } else {
        const auto [stop, ec] = std::from_chars(s.data(), end, out, base);
        return ec == std::errc() && stop == end;
    }
}

bool ParseInt(const std::string& s, long min, long max, long& out) {
    if (s.empty()) return false;
    long whole = 0;
    if (FromCharsWhole(s, whole)) {
        if (whole < min || whole > max) return false;
        out = whole;
        return true;
    }
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (!TookAll(s, s.c_str(), end) || errno != 0 || v < min || v > max) return false;
    out = v;
    return true;
}

// A decimal number (no hex, no inf or nan) that a 32-bit float can hold.
bool ParseFloat(const std::string& s, double& out) {
    if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    if (FromCharsWhole(s, out)) return std::fabs(out) <= FLT_MAX;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return TookAll(s, s.c_str(), end) && errno == 0 && std::fabs(out) <= FLT_MAX;
}

// A 32-bit word in decimal or, after 0x, in hex.
bool ParseWord(const std::string& s, uint32_t& out) {
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    uint64_t whole = 0;
    if (FromCharsWhole(hex ? s.substr(2) : s, whole, hex ? 16 : 10)) {
        if (whole > 0xFFFFFFFFull) return false;
        out = static_cast<uint32_t>(whole);
        return true;
    }
    const std::string digits = hex ? s.substr(2) : s;
    if (digits.empty() || !std::isxdigit(static_cast<unsigned char>(digits[0]))) return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(digits.c_str(), &end, hex ? 16 : 10);
    if (!TookAll(digits, digits.c_str(), end) || errno != 0 || v > 0xFFFFFFFFull) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

// The stream message of a `stream` line: force, travel, status, limit.
StreamMessage StreamLine(const std::vector<std::string>& a) {
    StreamMessage m;
    m.kind = kStandMessageKind;
    // strtof, not stof: a value too small for a normal float (1e-40) is
    // still a number the line may give, and becomes the nearest float.
    if (!FromCharsWhole(a[0], m.force)) m.force = std::strtof(a[0].c_str(), nullptr);
    if (!FromCharsWhole(a[1], m.travel)) m.travel = std::strtof(a[1].c_str(), nullptr);
    ParseWord(a[2], m.status);
    ParseWord(a[3], m.limit);
    return m;
}

int KeyIndexOf(const std::string& name) {
    if (name == "left") return kKeyLeft;
    if (name == "middle") return kKeyMiddle;
    if (name == "right") return kKeyRight;
    if (name == "bottom") return kKeyBottom;
    return -1;
}

std::string CheckArgs(const ScenarioCommand& c) {
    long n = 0;
    double f = 0;
    const auto& a = c.args;
    if (c.verb == "wait"sv || c.verb == "hold"sv) {
        if (!ParseInt(a.back(), 0, 100000000, n)) return "bad time '" + a.back() + "'";
    }
    if (c.verb == "press"sv || c.verb == "click"sv || c.verb == "hold"sv) {
        if (KeyIndexOf(a[0]) < 0) return "unknown key '" + a[0] + "' (left, middle, right, bottom)";
    }
    if (c.verb == "mouse"sv) {
        if (!ParseInt(a[0], -100000, 100000, n) || !ParseInt(a[1], -100000, 100000, n)) return "bad point";
        if (a.size() == 3 && a[2] != "down" && a[2] != "up") return "expected 'down' or 'up'";
    }
    if (c.verb == "slider"sv && !ParseInt(a[0], platform::kSliderMin, platform::kSliderMax, n)) {
        return "slider position must be " + std::to_string(platform::kSliderMin) + ".." +
               std::to_string(platform::kSliderMax);
    }
    if (c.verb == "cell"sv && !ParseInt(a[0], 0, 7, n)) return "capacity row must be 0..7";
    if (c.verb == "model"sv && a[0] != "GZA" && a[0] != "GZB") return "model must be GZA or GZB";
    if (c.verb == "force"sv && !ParseFloat(a[0], f)) return "bad force '" + a[0] + "'";
    if (c.verb == "wait-line"sv && !ParseInt(a[1], 0, 100000000, n)) return "bad time '" + a[1] + "'";
    if (c.verb == "compare"sv && a.size() == 2 && !ParseInt(a[1], 0, 1000000, n)) return "bad pixel count";
    if (c.verb == "stream"sv) {
        uint32_t word = 0;
        for (int i = 0; i < 2; ++i) {
            if (!ParseFloat(a[i], f) || std::fabs(f) > FLT_MAX) return "stream: bad force or travel '" + a[i] + "'";
        }
        if (!ParseWord(a[2], word) || !ParseWord(a[3], word)) return "stream: status and limit must be 32-bit words";
    }
    return {};
}

// std::isspace without its call for the ASCII characters every line is
// made of.
bool IsBlank(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) return u == ' ' || (u >= '\t' && u <= '\r');
    return std::isspace(u) != 0;
}

// Splits a line into words; a double-quoted word may hold blanks.
bool SplitWords(const std::string& line, std::vector<std::string>& words) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size()) break;
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return false;
            words.emplace_back(line, i + 1, close - i - 1);
            i = close + 1;
        } else {
            const size_t start = i;
            while (i < line.size() && !IsBlank(line[i])) ++i;
            words.emplace_back(line, start, i - start);
        }
    }
    return true;
}

// Where a failed compare shows its differences: FILE.diff.png beside the
// reference, or in $GZ_DIFF_DIR (made when missing) when that is set, so
// that a test suite keeps the source tree clean.
std::string DiffPathFor(const std::string& reference) {
    std::string name = reference;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) name.resize(name.size() - 4);
    name += ".diff.png";
    const char* dir = std::getenv("GZ_DIFF_DIR");
    if (dir == nullptr || *dir == 0) return name;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return (std::filesystem::path(dir) / std::filesystem::path(name).filename()).string();
}

std::string Resolve(const std::string& baseDir, const std::string& path) {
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
            return std::fabs(got - want) <= 1e-4 * std::max(std::fabs(want), std::fabs(got)) ||
                   got == want;
        }
        case Json::Kind::Bool: return expected == (actual.boolean() ? "true" : "false");
        case Json::Kind::String: return actual.text() == expected;
        case Json::Kind::Null: return expected == "null";
        default: return actual.Dump() == expected;
    }
}

}  // namespace

bool ScenarioTarget::Stream(const void* bytes, size_t length) { return DeliverStreamMessage(bytes, length, true); }

ParseResult ParseScenario(std::istream& in, const std::string& name) {
    ParseResult result;
    std::string line;
    std::vector<std::string> words;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        words.clear();
        if (!SplitWords(line, words)) {
            result.error = name + ":" + std::to_string(number) + ": unterminated quotation mark";
            return result;
        }
        if (words.empty()) continue;
        ScenarioCommand c{std::move(words[0]),
                          {std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end())}, number};
        const Verb* verb = nullptr;
        for (const Verb& v : kVerbs) {
            if (c.verb == v.name) {
                verb = &v;
                break;
            }
        }
        std::string error;
        if (verb == nullptr) {
            error = "unknown command '" + c.verb + "'";
        } else if (c.args.size() < verb->minArgs || c.args.size() > verb->maxArgs) {
            error = "wrong number of arguments for '" + c.verb + "'";
        } else {
            error = CheckArgs(c);
        }
        if (!error.empty()) {
            result.error = name + ":" + std::to_string(number) + ": " + error;
            return result;
        }
        result.commands.push_back(std::move(c));
    }
    return result;
}

RunResult RunScenario(const std::vector<ScenarioCommand>& commands, const std::string& name,
                      ScenarioTarget& target, std::ostream& out, const std::string& baseDir) {
    RunResult result;
    const auto fail = [&](const ScenarioCommand& c, const std::string& why) {
        result.status = 1;
        result.message = name + ":" + std::to_string(c.line) + ": " + why;
    };

    for (const ScenarioCommand& c : commands) {
        const auto& a = c.args;
        if (c.verb == "wait"sv) {
            target.WaitMs(static_cast<uint32_t>(std::stol(a[0])));
        } else if (c.verb == "press"sv) {
            const auto p = KeyCentre(KeyIndexOf(a[0]));
            target.SetMouse(p.x, p.y, true);
        } else if (c.verb == "release"sv) {
            target.SetMouse(INT32_MIN, INT32_MIN, false);
        } else if (c.verb == "click"sv || c.verb == "hold"sv) {
            const auto p = KeyCentre(KeyIndexOf(a[0]));
            target.SetMouse(p.x, p.y, true);
            target.WaitMs(c.verb == "click"sv ? 100u : static_cast<uint32_t>(std::stol(a[1])));
            target.SetMouse(INT32_MIN, INT32_MIN, false);
            target.WaitMs(50);
        } else if (c.verb == "mouse"sv) {
            std::optional<bool> down;
            if (a.size() == 3) down = a[2] == "down";
            target.SetMouse(std::stoi(a[0]), std::stoi(a[1]), down);
        } else if (c.verb == "slider"sv) {
            target.SetSlider(std::stoi(a[0]));
        } else if (c.verb == "force"sv) {
            target.SetSlider(SliderPositionForForce(std::strtof(a[0].c_str(), nullptr)));
        } else if (c.verb == "cell"sv) {
            target.ChooseCapacity(std::stoi(a[0]));
        } else if (c.verb == "model"sv) {
            target.ChooseModel(a[0] == "GZA" ? 0 : 1);
        } else if (c.verb == "lcd"sv || c.verb == "shot"sv) {
            const bool lcd = c.verb == "lcd"sv;
            const std::string path = Resolve(baseDir, a[0]);
            const bool ok = lcd ? WritePng(path, target.Display(), platform::kDisplayWidth, platform::kDisplayHeight)
                                : WritePng(path, target.Face(), platform::kFaceWidth, platform::kFaceHeight);
            if (!ok) {
                fail(c, "cannot write " + path);
                return result;
            }
        } else if (c.verb == "state"sv) {
            out << BuildState(target.NowMs()).Dump() << std::endl;
        } else if (c.verb == "expect"sv) {
            const Json state = BuildState(target.NowMs());
            const Json* value = state.Find(a[0]);
            if (value == nullptr) {
                fail(c, "expect: no field '" + a[0] + "' in the state");
                return result;
            }
            if (!ValueMatches(*value, a[1])) {
                fail(c, "expect " + a[0] + ": wanted " + a[1] + ", found " + value->Dump());
                return result;
            }
        } else if (c.verb == "wait-line"sv) {
            if (!target.WaitForLine(a[0], static_cast<uint32_t>(std::stol(a[1])))) {
                fail(c, "wait-line: no transmitted line with '" + a[0] + "' within " + a[1] + " ms");
                return result;
            }
        } else if (c.verb == "compare"sv) {
            const std::string path = Resolve(baseDir, a[0]);
            const std::vector<uint32_t> shown = target.Display();
            const ReferenceCheck check = CheckReference(path, shown, platform::kDisplayWidth, platform::kDisplayHeight);
            if (check.outcome == ReferenceCheck::Outcome::kWritten) continue;  // regenerating the references
            if (check.outcome == ReferenceCheck::Outcome::kUnwritable) {
                fail(c, "cannot write " + path);
                return result;
            }
            if (check.outcome != ReferenceCheck::Outcome::kCompared) {
                fail(c, "compare: cannot read a 320 x 240 reference " + path);
                return result;
            }
            const long allowed = a.size() == 2 ? std::stol(a[1]) : 0;
            const long differing = static_cast<long>(check.differing);
            if (differing > allowed) {
                // Differences in red over a faded copy of the display.
                std::vector<uint32_t> diff(shown.size());
                for (size_t i = 0; i < shown.size(); ++i) {
                    diff[i] = shown[i] == check.reference[i] ? ((shown[i] >> 2) & 0x3F3F3F) + 0xA0A0A0 : 0xFF0000;
                }
                const std::string diffPath = DiffPathFor(path);
                const bool written = WritePng(diffPath, diff, platform::kDisplayWidth, platform::kDisplayHeight);
                fail(c, "compare " + a[0] + ": " + std::to_string(differing) + " pixels differ (allowed " +
                            std::to_string(allowed) + "), " + (written ? "see " : "cannot write ") + diffPath);
                return result;
            }
        } else if (c.verb == "stream"sv) {
            const StreamMessage m = StreamLine(a);
            if (!target.Stream(&m, sizeof m)) {
                fail(c, "stream: the gauge has not taken the earlier messages (wait between them)");
                return result;
            }
        } else if (c.verb == "trace"sv) {
            // `trace off` ends it; a file of that name is `./off`.
            TraceWriter* trace = target.Trace();
            std::string error = "this target keeps no trace";
            const bool ok = trace != nullptr &&
                            (a[0] == "off" ? trace->Stop(error)
                                           : trace->Start(a[0] == "-" ? a[0] : Resolve(baseDir, a[0]), error));
            if (!ok) {
                fail(c, "trace: " + error);
                return result;
            }
        } else if (c.verb == "power-cycle"sv) {
            target.PowerCycle();
        } else if (c.verb == "close"sv) {
            target.Close();
            result.closed = true;
            return result;
        }
    }
    return result;
}

}  // namespace gzhost
