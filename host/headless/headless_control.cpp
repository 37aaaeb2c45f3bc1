#include "host/headless/headless_control.h"

#include <chrono>

#include "host/common/control_line.h"
#include "host/common/control_server.h"
#include "host/common/scenario.h"
#include "host/headless/headless_host.h"

namespace gzhost {

namespace {

using Clock = std::chrono::steady_clock;

// Runs the lines waiting; true when one was `close`.
bool RunWaitingLines(ControlServer& server, ScenarioTarget& target, bool& ran) {
    std::string line;
    while (server.TakeLine(line)) {
        ran = true;
        const ControlAnswer answer = RunControlLine(line, target);
        server.Answer(answer.text);
        if (answer.close) return true;
    }
    return false;
}

}  // namespace

int RunHeadlessControl(ControlServer& server, ScenarioTarget& target, HeadlessHost& host, bool realtime) {
    // The wall clock's instant that matches the gauge's clock reading.
    Clock::time_point wallAt = Clock::now();
    uint32_t gaugeAt = host.TickCountMs();
    for (;;) {
        bool ran = false;
        if (RunWaitingLines(server, target, ran)) return 0;
        if (server.Ended()) {
            target.Close();
            return 0;
        }
        if (!realtime) {
            server.Poll(-1);
            continue;
        }
        if (ran) {
            // The lines' own waits kept pace; the ticks go on from here.
            wallAt = Clock::now();
            gaugeAt = host.TickCountMs();
        }
        const uint32_t next = host.NextTickMs();
        const Clock::time_point due = wallAt + std::chrono::milliseconds(static_cast<int32_t>(next - gaugeAt));
        // Lines that come before the tick wait for it.
        for (auto now = Clock::now(); now < due; now = Clock::now()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
            server.Poll(static_cast<int>(left));
        }
        host.Advance(next - host.TickCountMs());
    }
}

}  // namespace gzhost
