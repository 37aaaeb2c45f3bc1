// A gauge powered on with chosen settings, on the main screen, driven tick
// by tick with the slider and the keys.
#pragma once

#include <cmath>
#include <functional>

#include "firmware/measure/display_field.h"
#include "firmware/measure/force.h"
#include "firmware/measure/measure_state.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/keypad.h"
#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "support/test_host.h"

namespace gztest {

class ScreenTest : public FirmwareTest {
protected:
    // Stores the settings, then the first tick powers the gauge on (slider at
    // zero force).
    void PowerOnWith(const std::function<void(SettingsRecord&)>& change = {}) {
        SetDefaults(ResolutionNewtons());
        if (change) change(g_runtime.settings);
        SaveSettings();
        host->SetSlider(5);  // no force, so the peaks start at zero
        Run(50);
        ASSERT_EQ(g_runtime.ScreenState, kScreenMain);
    }
    void SetForce(float f) { host->SetSlider(SliderPositionForForce(f)); }
    void Tick() { Run(50); }
    void Click(int key) {
        const platform::ClientPoint centre = KeyCentre(key);
        host->SetCursor(centre.x, centre.y);
        host->SetButton(true);
        Run(100);
        host->SetButton(false);
        Run(50);
    }
    // The field text with glyph codes below 32 shown as '#' (fill), '+'
    // (30), '~' (31), '_' (10) or '^' (others).
    static std::string FieldText(int i) {
        std::string out;
        for (const char16_t* p = g_measure.display_fields[i].text; *p; ++p) {
            switch (*p) {
                case 1: out += '#'; break;
                case 30: out += '+'; break;
                case 31: out += '~'; break;
                case 10: out += '_'; break;
                default: out += *p < 32 ? '^' : static_cast<char>(*p);
            }
        }
        return out;
    }
    size_t Sounds() const { return host->signalled.size(); }
};

}  // namespace gztest
