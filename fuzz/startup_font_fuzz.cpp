// Fuzzes the startup font reader: any file ends in log lines.
#include <cstddef>
#include <cstdint>

#include "firmware/display/startup_font.h"
#include "fuzz/null_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gzfuzz::InstallNullHost();
    ReadCombinedFontBytes(data, size);
    return 0;
}
