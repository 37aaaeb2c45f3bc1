#include "host/common/host_startup.h"

#include "firmware/firmware.h"
#include "host/common/controls.h"
#include "host/common/host_config.h"
#include "platform/platform.h"

namespace gzhost {

void StartHost(const std::string& programDir, const StartupSteps& steps) {
    ReadCombinedFontToRam();
    platform::host().LogWrite("case WM_INITDIALOG:\n");
    if (steps.showControls) steps.showControls();
    SelectCapacityRow(kCapacityStartRow);
    SelectModel(kModelStartRow);
    if (steps.startTimer) steps.startTimer();
    StartHostConfig(programDir);
}

}  // namespace gzhost
