/*
 * Runs one control line as a one-line scenario named "control": parses it, runs it against the
 * target with its output captured in a string stream, and turns the outcome into a single answer.
 * A parse or run failure becomes "error: " with the message's place prefix removed.
 */
#include "host/common/control_line.h"

#include <sstream>

#include "host/common/scenario.h"

namespace gzhost {

namespace {

// The scenario's messages start with "NAME:LINE: "; an answer belongs to
// its line already.
std::string WithoutPlace(const std::string& message, const std::string& name) {
    const std::string place = name + ":1: ";
    return message.compare(0, place.size(), place) == 0 ? message.substr(place.size()) : message;
}

}  // namespace

ControlAnswer RunControlLine(const std::string& line, ScenarioTarget& target, const std::string& baseDir) {
    static const std::string kName = "control";
    std::istringstream in(line);
    const ParseResult parsed = ParseScenario(in, kName);
    if (!parsed.error.empty()) return {"error: " + WithoutPlace(parsed.error, kName), false};
    std::ostringstream out;
    const RunResult result = RunScenario(parsed.commands, kName, target, out, baseDir);
    if (result.status != 0) return {"error: " + WithoutPlace(result.message, kName), false};
    std::string text = out.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Trailing CR and LF are cut, so output "a\n" answers "a"; a run that prints nothing, such as
    // a blank or comment line, answers "ok".
    return {text.empty() ? "ok" : text, result.closed};
}

}  // namespace gzhost
