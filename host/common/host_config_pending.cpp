// The host configuration file and the startup font file arrive with the
// window; until then these steps do nothing.
#include "host/common/host_config.h"

namespace gzhost {

void ReadProgramFonts() {}

}  // namespace gzhost
