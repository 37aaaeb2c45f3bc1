// Fuzzes the host configuration reader with whatever the file holds: reading
// it must not fail, and what is written back must read back as the same
// values (a duplicated section or key must not make the writer update one
// line and the reader take another).
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/measure_state.h"
#include "fuzz/null_host.h"
#include "host/config/config_file.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// The file in a directory of its own, in memory (tmpfs) where there is
// one: the writer replaces the file through a temporary and a rename for
// every input, and on a disk file system (ext4) a file replaced by a
// rename starts its write-back each time, most of an input's time. The
// directory goes at the run's end.
const std::string& FilePath() {
    static const std::string path = [] {
        std::string dir = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/gz-config-fuzz-XXXXXX";
        if (mkdtemp(dir.data()) == nullptr) std::abort();
        static const std::string made = dir;
        std::atexit([] {
            std::remove((made + "/Rezidudu.ini").c_str());
            rmdir(made.c_str());
        });
        return dir + "/Rezidudu.ini";
    }();
    return path;
}

struct Values {
    uint8_t unit;
    float fs, zero, nominal;
    uint8_t nominalUnit;
    bool operator==(const Values&) const = default;
};

Values Current() {
    return {g_measure.g_unit, gzhost::g_force_fs_mvpv, gzhost::g_force_zero_mvpv, gzhost::g_force_fs_nominal,
            gzhost::nominal_unit};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gzfuzz::InstallNullHost();
    gzhost::ResetHostConfig();
    gzhost::config_path = FilePath();
    std::FILE* f = std::fopen(gzhost::config_path.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    gzhost::ReadConfig();
    const Values read = Current();
    Check(read.unit < 6);
    Check(std::isfinite(read.fs) && std::isfinite(read.zero) && std::isfinite(read.nominal));

    Check(gzhost::WriteConfig());
    gzhost::ReadConfig();
    Check(Current() == read);
    return 0;
}
