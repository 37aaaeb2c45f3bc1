// The `state` line: the firmware's observable state as one JSON object.
#pragma once

#include <cstdint>

#include "host/common/json.h"

namespace gzhost {

Json BuildState(uint32_t timeMs);

}  // namespace gzhost
