// The scenario language: one command a line, run against a target (the
// headless host or the window).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gzhost {

class TraceWriter;

class ScenarioTarget {
public:
    virtual ~ScenarioTarget() = default;
    virtual void WaitMs(uint32_t ms) = 0;
    // Runs ticks until a transmitted line contains text, at most ms.
    virtual bool WaitForLine(const std::string& text, uint32_t ms) = 0;
    virtual void SetMouse(int32_t x, int32_t y, std::optional<bool> down) = 0;
    virtual void SetSlider(int32_t position) = 0;
    virtual void ChooseCapacity(int row) = 0;
    virtual void ChooseModel(int row) = 0;
    // 320 x 240 as shown (after any flip) and the whole face, 0xRRGGBB.
    virtual std::vector<uint32_t> Display() = 0;
    virtual std::vector<uint32_t> Face() = 0;
    virtual uint32_t NowMs() = 0;
    // As taking the battery out and putting it back.
    virtual void PowerCycle() = 0;
    // One stand stream message, as a stream connection hands it over
    // (default: to the firmware); false when the gauge has not taken the
    // earlier ones yet.
    virtual bool Stream(const void* bytes, size_t length);
    // As the window's close box: the host configuration is written.
    virtual void Close() = 0;
    // The host's trace, which `trace FILE` starts and `trace off` ends;
    // none where the target keeps no trace.
    virtual TraceWriter* Trace() { return nullptr; }
};

// The language's verbs: what a parsed line does, which a run switches on.
enum class ScenarioVerb : uint8_t {
    kWait, kPress, kRelease, kClick, kHold, kMouse, kSlider, kCell, kModel, kLcd,
    kShot, kState, kClose, kForce, kExpect, kWaitLine, kCompare, kStream, kTrace, kPowerCycle,
};

// One line of a script. A long generated script is mostly `wait`, `slider`
// and `stream` lines: their numbers are read once, when the line is parsed,
// and they keep no words, so that neither parsing nor running them
// allocates; every other verb keeps its words in args.
struct ScenarioCommand {
    std::string_view verb;  // as the language spells it (static storage)
    std::vector<std::string> args;  // empty for wait, slider and stream
    int line = 0;
    ScenarioVerb kind = ScenarioVerb::kWait;
    // wait's time, hold's time, slider's position
    int32_t whole = 0;
    // stream's message
    float force = 0.0f;
    float travel = 0.0f;
    uint32_t status = 0;
    uint32_t limit = 0;
};

struct ParseResult {
    std::vector<ScenarioCommand> commands;
    std::string error;  // "FILE:LINE: message" when a line does not parse
};

ParseResult ParseScenario(std::istream& in, const std::string& name);

struct RunResult {
    int status = 0;        // 0 ran to its end, 1 a check failed
    bool closed = false;   // the scenario ended with `close`
    std::string message;   // why a check failed
};

// Runs parsed commands; `state` lines go to out. File names in the script
// are taken relative to baseDir when not absolute.
RunResult RunScenario(const std::vector<ScenarioCommand>& commands, const std::string& name,
                      ScenarioTarget& target, std::ostream& out, const std::string& baseDir = "");

}  // namespace gzhost
