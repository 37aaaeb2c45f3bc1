/*
 * Runs the start shared by every host in one fixed order: combined font, creation log line,
 * controls, the lists' rows chosen in the firmware, timer, then host configuration; a power cycle
 * skips the log line and configuration.
 */
#include "host/common/host_startup.h"

#include "firmware/firmware.h"
#include "host/common/host_config.h"
#include "platform/platform.h"

namespace gzhost {

void StartHost(const std::string& programDir, const StartupSteps& steps) {
    ReadCombinedFontToRam();
    if (!steps.powerCycle) platform::host().LogWrite("case WM_INITDIALOG:\n");
    if (steps.showControls) steps.showControls();
    SelectCapacityRow(steps.capacityRow);
    SelectModel(steps.modelRow);
    if (steps.startTimer) steps.startTimer();
    if (!steps.powerCycle) StartHostConfig(programDir);
}

}  // namespace gzhost
