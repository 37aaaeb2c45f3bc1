#include "firmware/runtime/log.h"

#include <cstdio>
#include <vector>

#include "platform/platform.h"

void LogText(const char* text) { platform::host().LogWrite(text); }

void LogPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length >= 0) {
        std::vector<char> text(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        platform::host().LogWrite(text.data());
    }
    va_end(args);
}
