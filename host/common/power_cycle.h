// Taking the battery out and putting it back, as both hosts do it (the
// window's Gauge menu, the scenario's `power-cycle`).
#pragma once

namespace gzhost {

class HostBase;

// The firmware starts afresh as at program start, with the capacity row
// and model the host's lists hold; the bare picture is restored so that the
// next tick powers the gauge on. The host configuration stays as it is.
void PowerCycleGauge(HostBase& host);

}  // namespace gzhost
