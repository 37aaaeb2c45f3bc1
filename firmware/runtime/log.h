// printf-style lines for the log channel.
#pragma once

#include <cstdarg>

#if defined(__GNUC__)
#define GZ_PRINTF(a, b) __attribute__((format(printf, a, b)))
#else
#define GZ_PRINTF(a, b)
#endif

void LogPrintf(const char* format, ...) GZ_PRINTF(1, 2);
void LogText(const char* text);
