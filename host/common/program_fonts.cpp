// The optional startup font file, read before anything else when the host
// starts.
#include "firmware/display/startup_font.h"
#include "host/common/host_config.h"

namespace gzhost {

void ReadProgramFonts() { ReadCombinedFontToRam(); }

}  // namespace gzhost
