// A gauge powered on in a private data directory, for the benchmarks, and
// the screens they run it on.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "host/headless/headless_host.h"
#include "platform/platform.h"

// On the main screen once constructed (the test screen when the settings
// choose a test mode).
class PoweredGauge {
public:
    // `settings` changes the default settings record before power-on loads
    // it; without it the gauge starts from no settings file.
    explicit PoweredGauge(const std::function<void(SettingsRecord&)>& settings = {}) {
        std::string pattern = (std::filesystem::temp_directory_path() / "gzbench.XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) dataDir_ = pattern;
        gzhost::HostOptions options;
        options.dataDir = dataDir_;
        host_ = std::make_unique<gzhost::HeadlessHost>(options);
        platform::SetHost(host_.get());
        ResetFirmware();
        if (settings) {
            SetDefaults(ResolutionNewtons());
            settings(g_runtime.settings);
            SaveSettings();
        }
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

    // A short click of a gauge key, as the scenario's `click KEY`.
    void Click(int key) {
        const platform::ClientPoint centre = KeyCentre(key);
        host_->SetCursor(centre.x, centre.y);
        host_->SetButton(true);
        host_->Advance(100);
        host_->SetButton(false);
        host_->Advance(50);
    }

private:
    std::string dataDir_;
    std::unique_ptr<gzhost::HeadlessHost> host_;
};
