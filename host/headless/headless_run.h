#pragma once

#include "host/common/app_options.h"

namespace gzhost {

// Runs the firmware without a window, following the scenario if any.
int RunHeadless(const AppOptions& options);

}  // namespace gzhost
