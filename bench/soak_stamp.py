#!/usr/bin/env python3
"""The soak's tick stamper: reads gzsim's trace from a FIFO and stamps each
line the moment it arrives.

    bench/soak_stamp.py FIFO GZSIM_PID

Writes a line a tick to standard output: arrival (ms on the monotonic
clock), the tick's firmware time (ms), then since the tick before, in
nanoseconds: gzsim's main thread on a CPU and waiting for one, and this
process waiting for one. The first line says how it is scheduled.

A stamp taken late would count as a late tick, so this process asks for
the real-time class (SCHED_FIFO, which needs root or CAP_SYS_NICE) and,
failing that, a raised priority (nice -10): it then does not wait for a CPU
behind the builds of a busy machine. It takes a few microseconds a tick, so
it takes nothing from gzsim, which runs at normal priority as a user's
would. bench/soak.py starts it.
"""

import os
import sys
import time

REALTIME_PRIORITY = 10


def schedstat(path):
    """Nanoseconds on a CPU and waiting for one (runnable, not running)."""
    try:
        with open(path) as f:
            run_ns, wait_ns, _ = f.read().split()
        return int(run_ns), int(wait_ns)
    except (OSError, ValueError):
        return 0, 0


def raise_priority():
    try:
        os.sched_setscheduler(0, os.SCHED_FIFO, os.sched_param(REALTIME_PRIORITY))
        return f"SCHED_FIFO {REALTIME_PRIORITY}"
    except (PermissionError, AttributeError, OSError):
        pass
    try:
        os.setpriority(os.PRIO_PROCESS, 0, -10)
        return "nice -10"
    except (PermissionError, OSError):
        return "normal priority (neither SCHED_FIFO nor nice -10 allowed)"


def main():
    if len(sys.argv) != 3:
        print("usage: soak_stamp.py FIFO GZSIM_PID", file=sys.stderr)
        return 2
    fifo, pid = sys.argv[1], int(sys.argv[2])
    out = sys.stdout
    out.write(f"scheduling {raise_priority()}\n")
    out.flush()
    gauge_path = f"/proc/{pid}/task/{pid}/schedstat"
    own_path = f"/proc/self/task/{os.getpid()}/schedstat"
    before_gauge, before_own = schedstat(gauge_path), schedstat(own_path)
    with open(fifo, "rb") as f:
        f.readline()  # the header
        for line in f:
            now = time.monotonic()
            gauge, own = schedstat(gauge_path), schedstat(own_path)
            try:
                ms = int(line.split(b",", 1)[0])
            except ValueError:
                continue
            out.write(f"{now * 1000.0:.3f},{ms},{gauge[0] - before_gauge[0]},{gauge[1] - before_gauge[1]},"
                      f"{own[1] - before_own[1]}\n")
            out.flush()
            before_gauge, before_own = gauge, own
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (BrokenPipeError, KeyboardInterrupt):
        sys.exit(0)
