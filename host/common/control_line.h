// One line of live control run against the gauge: the scenario language,
// one command a line, each with exactly one answer.
#pragma once

#include <string>

namespace gzhost {

class ScenarioTarget;

struct ControlAnswer {
    // "ok", "error: MESSAGE", or for `state` the JSON object.
    std::string text;
    bool close = false;  // the line was `close`: the program ends
};

// A line that does not parse, or a check that fails, is answered with the
// reason and changes nothing else; a blank or comment line is answered ok.
// File names are taken relative to baseDir when not absolute.
ControlAnswer RunControlLine(const std::string& line, ScenarioTarget& target, const std::string& baseDir = "");

}  // namespace gzhost
