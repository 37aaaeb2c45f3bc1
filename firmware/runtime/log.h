// printf-style lines for the log channel.
#pragma once

#include "platform/platform.h"

void LogPrintf(const char* format, ...) GZ_PRINTF(1, 2);
void LogText(const char* text);
