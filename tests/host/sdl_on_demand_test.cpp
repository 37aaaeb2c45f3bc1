// SDL 2 is loaded only when a sound may be played (sdl_audio.h): a headless
// run on the virtual clock never maps it, a real-time one does.
#include <cstdio>
#include <fstream>
#include <string>

#include "support/test_host.h"

namespace gztest {
namespace {

// The dynamic loader's list of what it loaded (LD_DEBUG=libs), with the
// run's own output.
std::string LoadedLibraries(const std::string& dir, const std::string& options) {
    std::ofstream(dir + "/s.gzs") << "wait 200\nclose\n";
    const std::string command = "cd " + dir + " && SDL_AUDIODRIVER=dummy LD_DEBUG=libs " + GZ_BINARY_DIR +
                                "/gzsim --headless " + options + " --script s.gzs --data-dir . --runtime-dir . 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0) << out;
    return out;
}

TEST(SdlOnDemand, OnlyARealTimeRunLoadsSdl) {
    struct Case {
        const char* options;
        bool loadsSdl;
    };
    const Case cases[] = {{"", false}, {"--realtime", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string dir = MakeTempDir("sdl_on_demand");
        const std::string out = LoadedLibraries(dir, c.options);
        EXPECT_NE(out.find("libpng"), std::string::npos) << out;  // the listing is there
        EXPECT_EQ(out.find("libSDL2") != std::string::npos, c.loadsSdl) << out;
        RemoveTempDir(dir);
    }
}

}  // namespace
}  // namespace gztest
