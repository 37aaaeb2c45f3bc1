// The device behind the firmware's hardware layer. On a real gauge the load
// cell's row sits in the identity memory and the model follows from the
// Bluetooth module fitted; in the simulator both are what the user chose in
// the lists, so a power-on keeps the choice instead of going back to the
// first row and model.
#include <iterator>

#include "firmware/firmware.h"
#include "host/common/controls.h"
#include "host/common/host_base.h"

namespace gzhost {

namespace {

constexpr uint32_t kCellParameter = 12;
constexpr int kModelRows = 2;

}  // namespace

int8_t HostBase::DeviceParameter(uint32_t number) {
    if (number != kCellParameter) return 0;
    poweredCapacity_ = chosenCapacity_;
    return static_cast<int8_t>(chosenCapacity_);
}

bool HostBase::BluetoothModulePresent() {
    poweredModel_ = chosenModel_;
    return chosenModel_ == 0;
}

void HostBase::ChooseCapacity(int row) {
    if (row < 0 || row >= static_cast<int>(std::size(kCapacityRowNames))) return;
    chosenCapacity_ = row;
    SelectCapacityRow(row);
}

void HostBase::ChooseModel(int row) {
    if (row < 0 || row >= kModelRows) return;
    chosenModel_ = row;
    SelectModel(row);
}

}  // namespace gzhost
