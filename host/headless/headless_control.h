// Live control of the headless gauge: lines from the control server run
// between ticks.
#pragma once

namespace gzhost {

class ControlServer;
class HeadlessHost;
class ScenarioTarget;

// On the virtual clock the gauge waits for each line and its clock moves
// only with `wait`; in real time the ticks go on at their pace and the
// lines that came meanwhile run after the next one. Returns when a line
// was `close` or standard input ended (the host configuration written as
// `close` does), with the program's exit status.
int RunHeadlessControl(ControlServer& server, ScenarioTarget& target, HeadlessHost& host, bool realtime);

}  // namespace gzhost
