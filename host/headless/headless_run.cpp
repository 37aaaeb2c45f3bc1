/*
 * Runs the gauge without a window. RunHeadless reads an optional scenario from a file or standard
 * input, opens an optional control server, builds a HeadlessHost and installs it as the platform
 * host, then starts the trace, sound, host startup, the optional recorder and, in real time only,
 * the stand link. The scenario and then any control lines act on the host through HeadlessTarget,
 * which turns each command into host calls and, in real time, paces the virtual clock against the
 * wall clock. Shutdown then stops the stand link, ends the recording and clears the platform host.
 */
#include "host/headless/headless_run.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "firmware/firmware.h"
#include "host/common/control_server.h"
#include "host/common/controls.h"
#include "host/common/host_config.h"
#include "host/common/host_startup.h"
#include "host/common/power_cycle.h"
#include "host/common/scenario.h"
#include "host/common/sound.h"
#include "host/headless/headless_control.h"
#include "host/headless/headless_host.h"
#include "platform/platform.h"

namespace gzhost {

namespace {

// Adapts scenario and control commands to a HeadlessHost; realtime_ chooses whether waits run at
// once on the virtual clock or follow the wall clock.
class HeadlessTarget : public ScenarioTarget {
public:
    HeadlessTarget(HeadlessHost& host, bool realtime) : host_(host), realtime_(realtime) {}

    void WaitMs(uint32_t ms) override {
        if (!realtime_) {
            host_.Advance(ms);
            return;
        }
        // Follow the wall clock one timer period at a time, so that real
        // peers (stand, log viewer) see the gauge at its own pace.
        const auto start = std::chrono::steady_clock::now();
        uint32_t done = 0;
        while (done < ms) {
            const uint32_t step = std::min<uint32_t>(50, ms - done);
            host_.Advance(step);
            done += step;
            // Sleeping until an absolute time from start keeps small delays from adding up: for
            // 120 ms the steps are 50, 50 and 20, with wakes at start+50, +100 and +120.
            std::this_thread::sleep_until(start + std::chrono::milliseconds(done));
        }
    }
    bool WaitForLine(const std::string& text, uint32_t ms) override {
        if (!realtime_) return host_.AdvanceUntilLine(text, ms);
        const auto start = std::chrono::steady_clock::now();
        for (uint32_t done = 0; done < ms; done += 50) {
            // The line is looked for in each 50 ms slice, so a match returns without waiting out
            // the rest.
            if (host_.AdvanceUntilLine(text, std::min<uint32_t>(50, ms - done))) return true;
            std::this_thread::sleep_until(start + std::chrono::milliseconds(done + 50));
        }
        return false;
    }
    void SetMouse(int32_t x, int32_t y, std::optional<bool> down) override {
        // INT32_MIN as x leaves the cursor where it is, and an empty down leaves the button as it
        // is.
        if (x != INT32_MIN) host_.SetCursor(x, y);
        if (down) host_.SetButton(*down);
    }
    void SetSlider(int32_t position) override { host_.SetSlider(position); }
    void ChooseCapacity(int row) override {
        host_.ChooseCapacity(row);
        // The recorder is told of the choice as well, so a recording holds it.
        host_.Recorder().CapacityChosen(row);
    }
    void ChooseModel(int row) override {
        host_.ChooseModel(row);
        host_.Recorder().ModelChosen(row);
    }
    bool Stream(const void* bytes, size_t length) override { return host_.Recorder().Deliver(bytes, length, true); }
    void PowerCycle() override { PowerCycleGauge(host_); }
    std::vector<uint32_t> Display() override { return host_.DisplayPixels(); }
    std::vector<uint32_t> Face() override { return host_.Face(); }
    uint32_t NowMs() override { return host_.TickCountMs(); }
    void Close() override { WriteHostConfig(); }
    TraceWriter* Trace() override { return &host_.Trace(); }

private:
    HeadlessHost& host_;
    bool realtime_;
};

}  // namespace

int RunHeadless(const AppOptions& options) {
    std::vector<ScenarioCommand> commands;
    std::string name = options.scriptPath;
    if (!options.scriptPath.empty()) {
        ParseResult parsed;
        // "-" reads the scenario from standard input; "<stdin>" then names it in parse errors.
        if (options.scriptPath == "-") {
            name = "<stdin>";
            parsed = ParseScenario(std::cin, name);
        } else {
            std::ifstream in(options.scriptPath);
            if (!in) {
                std::cerr << "gzsim: cannot open scenario " << options.scriptPath << "\n";
                // Exit status 2 marks a setup failure, before the firmware has run.
                return 2;
            }
            parsed = ParseScenario(in, name);
        }
        if (!parsed.error.empty()) {
            std::cerr << "gzsim: " << parsed.error << "\n";
            return 2;
        }
        commands = std::move(parsed.commands);
    }

    std::unique_ptr<ControlServer> control;
    // Fails only on a bad control option; control stays null when none was asked for, checked
    // again before the control loop.
    if (!ControlServer::OpenOption(options.controlPath, control)) return 2;

    HeadlessHost host(options.host);
    if (!host.SerialReady()) return 2;
    // In real time another program may follow the trace as it grows.
    if (!StartTraceOption(host.Trace(), options.host.tracePath, options.realtime)) return 2;
    // From here the platform calls reach this host; every later return clears it again before host
    // is destroyed.
    platform::SetHost(&host);
    StartSoundThread(host.Options().programDir, !options.realtime);
    StartHost(host.Options().programDir, StartupSteps{});
    if (!options.recordPath.empty()) {
        std::string error;
        if (!host.Recorder().Begin(options.recordPath, options.host.dataDir, kCapacityStartRow, kModelStartRow,
                                   error)) {
            std::cerr << "gzsim: --record: " << error << "\n";
            StopSoundThread();
            platform::SetHost(nullptr);
            return 2;
        }
    }
    // On the virtual clock no peer can keep pace: the stand link runs only
    // in real time; otherwise `stream` lines feed the gauge.
    if (options.realtime) host.StartStandLink();

    HeadlessTarget target(host, options.realtime);
    // With no script the command list is empty and the scenario ends at once.
    RunResult result = RunScenario(commands, name, target, std::cout, "");
    // Live control follows only a scenario that succeeded and did not already close.
    if (control != nullptr && result.status == 0 && !result.closed) {
        result.status = RunHeadlessControl(*control, target, host, options.realtime);
    }
    host.StopStandLink();
    if (host.Recorder().Active()) {
        std::string error;
        // The recording ends with the last display contents; its failure turns success into status
        // 2 but keeps an earlier nonzero status and message.
        if (!host.Recorder().End(host.DisplayPixels(), error)) {
            std::cerr << "gzsim: --record: " << error << "\n";
            if (result.status == 0) result.status = 2;
        }
    }
    StopSoundThread();
    if (result.status != 0) std::cerr << "gzsim: " << result.message << "\n";
    platform::SetHost(nullptr);
    return result.status;
}

}  // namespace gzhost
