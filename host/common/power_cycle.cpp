#include "host/common/power_cycle.h"

#include "firmware/firmware.h"
#include "host/common/host_base.h"

namespace gzhost {

void PowerCycleGauge(HostBase& host) {
    ResetFirmware();
    ReadCombinedFontToRam();
    host.ChooseCapacity(host.ChosenCapacity());
    host.ChooseModel(host.ChosenModel());
    host.RepaintPicture();
    host.Recorder().PowerCycled();
}

}  // namespace gzhost
