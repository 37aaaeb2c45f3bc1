// Fuzzes the scenario language: any text either parses or gives one error
// naming its line, and every command that parsed runs without an exception
// (its numbers were checked, so converting them again cannot fail). The
// commands that write or read picture files are left out of the run, so a
// fuzzed name never reaches the file system.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "firmware/firmware.h"
#include "fuzz/null_host.h"
#include "host/common/scenario.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// A target that does nothing but keep the clock.
class NullTarget : public gzhost::ScenarioTarget {
public:
    void WaitMs(uint32_t ms) override { now_ += ms; }
    bool WaitForLine(const std::string&, uint32_t ms) override {
        now_ += ms;
        return false;
    }
    void SetMouse(int32_t, int32_t, std::optional<bool>) override {}
    void SetSlider(int32_t position) override {
        Check(position >= platform::kSliderMin && position <= platform::kSliderMax);
    }
    void ChooseCapacity(int row) override { Check(row >= 0 && row <= 7); }
    void ChooseModel(int row) override { Check(row == 0 || row == 1); }
    std::vector<uint32_t> Display() override {
        return std::vector<uint32_t>(static_cast<size_t>(platform::kDisplayWidth) * platform::kDisplayHeight);
    }
    std::vector<uint32_t> Face() override {
        return std::vector<uint32_t>(static_cast<size_t>(platform::kFaceWidth) * platform::kFaceHeight);
    }
    uint32_t NowMs() override { return now_; }
    void Close() override {}
    void PowerCycle() override {}

private:
    uint32_t now_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gzfuzz::InstallNullHost();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const gzhost::ParseResult parsed = gzhost::ParseScenario(in, "fuzz.gzs");
    if (!parsed.error.empty()) {
        Check(parsed.error.rfind("fuzz.gzs:", 0) == 0);
        return 0;
    }
    std::vector<gzhost::ScenarioCommand> commands;
    for (const gzhost::ScenarioCommand& c : parsed.commands) {
        Check(c.line >= 1);
        if (c.verb != "lcd" && c.verb != "shot" && c.verb != "compare") commands.push_back(c);
    }
    ResetFirmware();
    NullTarget target;
    std::ostringstream out;
    const gzhost::RunResult run = gzhost::RunScenario(commands, "fuzz.gzs", target, out);
    Check(run.status == 0 || run.status == 1);
    return 0;
}
