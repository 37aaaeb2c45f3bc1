#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
Host* g_host = nullptr;
}

Host& host() {
    if (g_host == nullptr) {
        // A firmware call before any host exists is a programming error of
        // the host; say so instead of crashing on a null pointer.
        std::fputs("platform: no host installed\n", stderr);
        std::abort();
    }
    return *g_host;
}

void SetHost(Host* h) { g_host = h; }

}  // namespace platform
