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

std::string FormatTextV(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatTextV(format, args);
    va_end(args);
    return text;
}

}  // namespace platform
