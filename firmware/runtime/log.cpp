/*
 * Sends text, plain or printf-formatted, to the host's log channel as one write.
 */
#include "firmware/runtime/log.h"

void LogText(const char* text) { platform::host().LogWrite(text); }

void LogPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = platform::FormatTextV(format, args);
    va_end(args);
    platform::host().LogWrite(text.c_str());
}
