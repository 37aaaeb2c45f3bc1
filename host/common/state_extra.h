// State of the screens for the `state` line: each screen's owner adds its
// keys here ("menu", "average_state", "test_state", ...).
#pragma once

#include "host/common/json.h"

namespace gzhost {

void AddScreenState(Json& state);

}  // namespace gzhost
