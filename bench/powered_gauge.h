// A gauge powered on in a private data directory, for the benchmarks.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "firmware/runtime/main_loop.h"
#include "host/headless/headless_host.h"
#include "platform/platform.h"

// On the main screen once constructed.
class PoweredGauge {
public:
    PoweredGauge() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gzbench.XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) dataDir_ = pattern;
        gzhost::HostOptions options;
        options.dataDir = dataDir_;
        host_ = std::make_unique<gzhost::HeadlessHost>(options);
        platform::SetHost(host_.get());
        ResetFirmware();
        host_->SetSlider(5);
        host_->Advance(3100);  // power-on with its splash, then the first ticks
    }
    ~PoweredGauge() {
        platform::SetHost(nullptr);
        host_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    gzhost::HeadlessHost& Host() { return *host_; }

private:
    std::string dataDir_;
    std::unique_ptr<gzhost::HeadlessHost> host_;
};
