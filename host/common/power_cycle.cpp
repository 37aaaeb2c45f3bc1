/*
 * Restarts the firmware with the host's chosen capacity row and model, then restores the picture
 * and informs the recorder.
 */
#include "host/common/power_cycle.h"

#include "firmware/firmware.h"
#include "host/common/host_base.h"
#include "host/common/host_startup.h"

namespace gzhost {

void PowerCycleGauge(HostBase& host) {
    // The reset comes before StartHost so that startup runs from a fresh firmware.
    ResetFirmware();
    StartupSteps steps;
    steps.capacityRow = host.ChosenCapacity();
    steps.modelRow = host.ChosenModel();
    steps.powerCycle = true;
    StartHost(host.Options().programDir, steps);
    host.RepaintPicture();
    host.Recorder().PowerCycled();
}

}  // namespace gzhost
