// In-process named auto-reset events: any number of signals before a wait
// wake exactly one wait.
#pragma once

#include <cstdint>

namespace gzhost {

void SignalNamedEvent(const char* name);
// Waits up to timeoutMs (UINT32_MAX: without limit); true when signalled.
bool WaitNamedEvent(const char* name, uint32_t timeoutMs);

}  // namespace gzhost
