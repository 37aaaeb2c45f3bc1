// Scenarios run in the window: waits pass on the window's clock while its
// timer keeps ticking and the user can watch.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/common/scenario.h"

namespace gzhost {

class GaugeWindow;
class WindowHost;

class WindowTarget : public ScenarioTarget {
public:
    WindowTarget(GaugeWindow& window, WindowHost& host) : window_(window), host_(host) {}

    // Thrown out of a wait when the user closed the window meanwhile.
    struct WindowClosed {};

    void WaitMs(uint32_t ms) override;
    bool WaitForLine(const std::string& text, uint32_t ms) override;
    void SetMouse(int32_t x, int32_t y, std::optional<bool> down) override;
    void SetSlider(int32_t position) override;
    void ChooseCapacity(int row) override;
    void ChooseModel(int row) override;
    std::vector<uint32_t> Display() override;
    std::vector<uint32_t> Face() override;
    uint32_t NowMs() override;
    void PowerCycle() override;
    bool Stream(const void* bytes, size_t length) override;
    void Close() override;
    TraceWriter* Trace() override;

private:
    GaugeWindow& window_;
    WindowHost& host_;
};

// Runs the scenario in the window; its waits pass on the window's clock
// (paused, slower or faster as the user sets it). A failed check closes the
// window when closeOnFailure is set (the command line's scenario); a
// scenario that ends with `close` closes it; otherwise it stays open. The
// result's status is 0 also when the user closed the window midway. File
// names in the scenario are taken relative to baseDir.
RunResult RunWindowScenario(GaugeWindow& window, WindowHost& host, const std::vector<ScenarioCommand>& commands,
                            const std::string& name, const std::string& baseDir = "", bool closeOnFailure = true);

}  // namespace gzhost
