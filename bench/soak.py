#!/usr/bin/env python3
"""The window at real time for a long while, as a user leaves it running.

    bench/soak.py [--minutes M] [--out DIR] BUILD_DIR

Runs gzsim's window under an X server of its own (Xvfb) beside gzstand, and
drives it through its control socket (--control): the force moves all the
time, a LOAD test against the stand runs every minute and stores its
result, MEMORY / EXPORT sends every stored reading, the side panel's tabs
change every 15 s (Alt+D, L, T, P through xdotool), and the serial port
(--serial) is read throughout. Records, every 10 s, the program's resident
memory, threads and open descriptors, the load average and the latest tick;
and every tick later than 50 ms.

A tick's lateness comes from the trace (--trace into a FIFO, one line a
tick, flushed at once): bench/soak_stamp.py stamps each line when it
arrives, and its lateness is its arrival less its firmware time, less the
least such difference seen (the firmware clock follows the wall clock in
the window). The stamper runs on the same loaded machine, so it asks for
the real-time class (SCHED_FIFO; run the soak as root, or with
CAP_SYS_NICE) or else nice -10, so that a stamp does not wait for a CPU
behind other work; how it was scheduled is in the summary. gzsim and the
driver run at normal priority. For each late tick the load average and the
scheduler's figures (/proc/.../schedstat) since the tick before say where
the time went: gzsim's main thread on a CPU (a long tick or repaint), gzsim
waiting for a CPU (the machine's load), the stamper waiting for one;
neither means gzsim was blocked (a file's sync, the X server) or slept.
What the driver was doing when the stamp was read is beside them.

Memory is sampled as resident in all and by kind of mapping (/proc/PID/smaps):
the malloc heap, anonymous mappings, shared memory and files, so that code
paged in at its first use is told apart from what the program allocates.
After the last sample, gdb asks malloc how much of what it holds is in use
and gives its free pages back (malloc_trim): what the resident memory drops
by then was the allocator's, not data the program keeps.

Writes DIR/samples.csv, DIR/late_ticks.csv and DIR/summary.txt (DIR
defaults to ./soak-out) and prints the summary. Exit status 0 when the run
ended with every test and export done, 1 otherwise, 2 for a usage error.
Not part of the test suite: an hour is the point. BUILD_DIR holds gzsim,
tools/gzstand/gzstand and tests/gz_scenario_settings.
"""

import argparse
import json
import math
import os
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

LATE_MS = 50
SAMPLE_S = 10
TAB_KEYS = ["alt+d", "alt+l", "alt+t", "alt+p"]
# A LOAD test to 50 N that stores its result; START/STOP on the left soft
# key, RETURN on the right: power-on shows the test screen.
SETTINGS = "test_mode 1053\ntarget_load 50\nload_test_speed 600\nsoftkey1_action 1172\nsoftkey2_action 1173\n"
# MEMORY / EXPORT / EXPORT ALL from the test screen, and back to it.
EXPORT_KEYS = ["middle", "bottom", "bottom", "right", "bottom", "bottom", "right", "left"]
MEMORY_EXPORT_HIGHLIGHT = 1043


def fail(message):
    print("soak.py: " + message, file=sys.stderr)
    sys.exit(2)


class Gauge:
    """The control socket: one line, one answer."""

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.answers = self.sock.makefile("r")

    def command(self, line):
        self.sock.sendall((line + "\n").encode())
        answer = self.answers.readline()
        if not answer:
            raise RuntimeError("the gauge closed its control socket")
        return answer.rstrip("\n")

    def ok(self, line):
        answer = self.command(line)
        if answer != "ok":
            raise RuntimeError(f"{line}: {answer}")

    def state(self):
        return json.loads(self.command("state"))


class TickWatch(threading.Thread):
    """Reads the ticks as bench/soak_stamp.py stamped them on arrival."""

    def __init__(self, fifo, gauge_pid, load_of_now):
        super().__init__(daemon=True)
        self.load_of_now = load_of_now
        # The stamper reads the FIFO in a process of its own, at a priority
        # above the machine's builds: its stamps are taken when a tick
        # arrives, however late this thread reads them.
        self.stamper = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                       "soak_stamp.py"), fifo, str(gauge_pid)],
                                        stdout=subprocess.PIPE, text=True)
        self.scheduling = self.stamper.stdout.readline().strip()  # "scheduling ..."
        self.doing = "start"  # what the driver does now (set by it)
        self.counting = True  # off once the run's figures are taken
        self.offset = None
        self.latest_ms = 0
        self.ticks = 0
        # (wall s since start, firmware ms, lateness ms, load1, then since the
        # tick before: gzsim's main thread on a CPU and waiting for one, the
        # stamper waiting for one (ms), and what the driver was doing)
        self.late = []
        self.start_wall = time.monotonic()
        self.lock = threading.Lock()

    def run(self):
        for line in self.stamper.stdout:
            try:
                arrival, ms, gauge_run, gauge_wait, stamper_wait = line.split(",")
                arrival, ms = float(arrival), int(ms)
            except ValueError:
                continue
            diff = arrival - ms
            with self.lock:
                if not self.counting:
                    continue
                self.ticks += 1
                self.latest_ms = ms
                if self.offset is None or diff < self.offset:
                    self.offset = diff
                lateness = diff - self.offset
                if lateness > LATE_MS:
                    self.late.append((arrival / 1000.0 - self.start_wall, ms, lateness, self.load_of_now(),
                                      int(gauge_run) / 1e6, int(gauge_wait) / 1e6, int(stamper_wait) / 1e6,
                                      self.doing))


class SerialReader(threading.Thread):
    def __init__(self, port):
        super().__init__(daemon=True)
        self.fd = os.open(port, os.O_RDONLY | os.O_NOCTTY)
        self.bytes = 0
        self.lines = 0
        self.stop = False

    def run(self):
        while not self.stop:
            ready, _, _ = select.select([self.fd], [], [], 0.5)
            if ready:
                try:
                    chunk = os.read(self.fd, 4096)
                except OSError:
                    return
                self.bytes += len(chunk)
                self.lines += chunk.count(b"\n")


def load1():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def process_figures(pid):
    rss_kb = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss_kb = int(line.split()[1])
    threads = len(os.listdir(f"/proc/{pid}/task"))
    fds = len(os.listdir(f"/proc/{pid}/fd"))
    return rss_kb, threads, fds


MAPPING_KINDS = ["heap", "anon", "shared", "files"]


def memory_by_mapping(pid):
    """Resident kB by kind of mapping: the malloc heap (brk), anonymous
    mappings (malloc's other arenas and large blocks, thread stacks, Qt's
    and the X library's own), shared memory (X shared images, the log
    channel) and files (programs, libraries, fonts)."""
    kinds = dict.fromkeys(MAPPING_KINDS, 0)
    kind = "anon"
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            first = line.split(None, 1)[0]
            if "-" in first and not first.endswith(":"):
                fields = line.split(None, 5)
                name = fields[5].strip() if len(fields) > 5 else ""
                if name == "[heap]":
                    kind = "heap"
                elif name == "" or name.startswith("[stack") or name.startswith("[anon"):
                    kind = "anon"
                elif name.startswith("/SYSV") or name.startswith("/dev/shm") or name.startswith("/memfd:") \
                        or "(deleted)" in name:
                    kind = "shared"
                else:
                    kind = "files"
            elif first == "Rss:":
                kinds[kind] += int(line.split()[1])
    return kinds


def free_display():
    n = 90
    while os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
        n += 1
    return f":{n}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_dir")
    parser.add_argument("--minutes", type=float, default=60.0, help="how long (default 60)")
    parser.add_argument("--out", default="soak-out", help="where the figures go (default ./soak-out)")
    args = parser.parse_args()
    if args.minutes <= 0:
        fail("--minutes must be above 0")
    build = os.path.abspath(args.build_dir)
    gzsim = os.path.join(build, "gzsim")
    gzstand = os.path.join(build, "tools", "gzstand", "gzstand")
    make_settings = os.path.join(build, "tests", "gz_scenario_settings")
    for program in (gzsim, gzstand, make_settings):
        if not os.access(program, os.X_OK):
            fail(f"no program at {program}")
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            fail(f"{tool} is not installed")
    os.makedirs(args.out, exist_ok=True)

    children = []
    work = tempfile.mkdtemp(prefix="gzsoak.")  # mode 0700: the control socket's rule
    try:
        return run(args, work, children, gzsim, gzstand, make_settings)
    finally:
        for child in reversed(children):
            if child.poll() is None:
                child.terminate()
                try:
                    child.wait(10)
                except subprocess.TimeoutExpired:
                    child.kill()
        shutil.rmtree(work, ignore_errors=True)


def run(args, work, children, gzsim, gzstand, make_settings):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_CONFIG_HOME=os.path.join(work, "config"))
    env.pop("QT_QPA_PLATFORM", None)
    env["DISPLAY"] = free_display()
    xvfb = subprocess.Popen(["Xvfb", env["DISPLAY"], "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    children.append(xvfb)
    for _ in range(200):
        if subprocess.run(["xdotool", "getdisplaygeometry"], env=env, capture_output=True).returncode == 0:
            break
        time.sleep(0.05)
    else:
        raise RuntimeError("Xvfb did not start")

    with open(os.path.join(work, "soak.settings"), "w") as f:
        f.write(SETTINGS)
    subprocess.run([make_settings, os.path.join(work, "soak.settings"), os.path.join(work, "Settingsdata.bin")],
                   check=True)
    # The panel open on its first tab.
    os.makedirs(os.path.join(work, "config", "gzsim"))
    with open(os.path.join(work, "config", "gzsim", "window.ini"), "w") as f:
        f.write("[General]\nversion=1\n\n[panel]\ntab=0\n")

    stand_out = os.path.join(args.out, "gzstand-output.txt")
    with open(stand_out, "w") as out:
        stand = subprocess.Popen([gzstand, "--runtime-dir", work, "--quiet", "--stiffness", "10"],
                                 stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
    children.append(stand)
    for _ in range(200):
        with open(stand_out) as f:
            if "serving" in f.read():
                break
        time.sleep(0.05)
    else:
        raise RuntimeError(f"gzstand did not start (see {stand_out})")

    fifo = os.path.join(work, "trace.fifo")
    os.mkfifo(fifo)
    sock_path = os.path.join(work, "gauge.sock")
    data_out = os.path.join(work, "data-out.txt")
    stderr_path = os.path.join(args.out, "gzsim-stderr.txt")
    gauge_err = open(stderr_path, "w")
    gauge = subprocess.Popen([gzsim, "--control", sock_path, "--serial", "--data-dir", work, "--runtime-dir", work,
                              "--data-out", data_out, "--trace", fifo],
                             env=env, stdout=subprocess.DEVNULL, stderr=gauge_err)
    children.append(gauge)
    # The window opens the FIFO for writing at start: it waits for the stamper.
    watch = TickWatch(fifo, gauge.pid, load1)
    children.append(watch.stamper)
    watch.start()

    port = None
    for _ in range(400):
        with open(stderr_path) as f:
            for line in f:
                if "serial data port" in line:
                    port = line.split()[-1]
        if port or gauge.poll() is not None:
            break
        time.sleep(0.05)
    if not port:
        raise RuntimeError(f"gzsim did not open its serial port (see {stderr_path})")
    serial = SerialReader(port)
    serial.start()
    for _ in range(400):
        if os.path.exists(sock_path):
            break
        time.sleep(0.05)
    control = Gauge(sock_path)
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(gauge.pid)], env=env,
                            capture_output=True, text=True, timeout=30).stdout.split()[0]

    samples = open(os.path.join(args.out, "samples.csv"), "w")
    samples.write("elapsed_s,rss_kb,threads,fds,load1,latest_tick_ms,ticks,late_ticks,tests,exported_lines,"
                  "serial_lines," + ",".join(k + "_kb" for k in MAPPING_KINDS) + "\n")
    problems = []
    tests = 0
    exported = 0
    start = time.monotonic()
    end = start + args.minutes * 60
    next_sample = start
    next_test = start + 10  # after the splash
    # Every page of the panel shown once within the first minute (the Plot
    # tab at 50 s), so that what a page keeps once drawn (the plot's
    # background image, about a third of a megabyte) is in the first
    # minute's figure, not in the growth after it.
    next_tab = start + 5
    tab = 0
    step = 0

    def sample():
        rss, threads, fds = process_figures(gauge.pid)
        with watch.lock:
            latest, ticks, late = watch.latest_ms, watch.ticks, len(watch.late)
        samples.write(f"{time.monotonic() - start:.1f},{rss},{threads},{fds},{load1():.2f},{latest},{ticks},{late},"
                      f"{tests},{exported},{serial.lines},"
                      + ",".join(str(v) for v in memory_by_mapping(gauge.pid).values()) + "\n")
        samples.flush()

    def wait_state(check, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            s = control.state()
            if check(s):
                return s
            time.sleep(0.1)
        return None

    def load_test_and_export():
        nonlocal tests, exported
        before = control.state()["settings"]["memory_count"]
        control.ok("force 0")
        control.ok("click left")  # START
        s = wait_state(lambda s: s["settings"]["memory_count"] == before + 1 and s["stand"]["testState"] == 1, 15)
        if s is None:
            problems.append(f"{time.monotonic() - start:.0f} s: the LOAD test did not store its result")
            return
        result = s["last_test_result"]["firstValue"]
        if abs(result - 50.0) > 1.0:
            problems.append(f"{time.monotonic() - start:.0f} s: the LOAD test ended at {result} N")
        tests += 1
        lines_before = count_lines(data_out)
        watch.doing = "export"
        for key in EXPORT_KEYS:
            control.ok(f"click {key}")
        if control.state()["menu"]["highlightId"] != MEMORY_EXPORT_HIGHLIGHT:
            problems.append(f"{time.monotonic() - start:.0f} s: the menu was not where the export leaves it")
        if wait_state(lambda s: count_lines(data_out) >= lines_before + before + 1, 10) is None:
            problems.append(f"{time.monotonic() - start:.0f} s: the export sent "
                            f"{count_lines(data_out) - lines_before} of {before + 1} readings")
        exported = count_lines(data_out)
        control.ok("click left")
        control.ok("click left")  # the test screen again
        if control.state()["screen"] != 3:
            problems.append(f"{time.monotonic() - start:.0f} s: not back on the test screen")

    try:
        while time.monotonic() < end and gauge.poll() is None:
            now = time.monotonic()
            if now >= next_sample:
                watch.doing = "sample"
                sample()
                next_sample += SAMPLE_S
            if now >= next_test:
                watch.doing = "test"
                load_test_and_export()
                next_test += 60
            if now >= next_tab:
                watch.doing = "tab " + TAB_KEYS[tab % len(TAB_KEYS)]
                # Without a window manager, keys sent to a window that lacks
                # the focus do not reach its shortcuts: focus it first.
                subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, capture_output=True)
                subprocess.run(["xdotool", "key", TAB_KEYS[tab % len(TAB_KEYS)]], env=env, capture_output=True)
                tab += 1
                next_tab += 15
            # The force along a slow wave with a faster ripple, 10 times a second.
            watch.doing = "force"
            step += 1
            force = 40.0 * math.sin(step / 70.0) + 5.0 * math.sin(step / 3.0)
            control.ok(f"force {force:.2f}")
            time.sleep(0.1)
        sample()
    except (RuntimeError, OSError) as error:
        problems.append(f"{time.monotonic() - start:.0f} s: {error}")

    with watch.lock:
        watch.counting = False  # the ticks the allocator's look stops are not the run's
    allocator = allocator_at_end(gauge.pid, stderr_path) if gauge.poll() is None else []
    if gauge.poll() is None:
        control.ok("close")
        try:
            gauge.wait(30)
        except subprocess.TimeoutExpired:
            problems.append("the window did not close")
    if gauge.returncode not in (0, None):
        problems.append(f"gzsim ended with status {gauge.returncode}")
    serial.stop = True
    samples.close()
    summary = summarise(args, watch, serial, tests, exported, problems, allocator)
    with open(os.path.join(args.out, "summary.txt"), "w") as f:
        f.write(summary)
    print(summary, end="")
    return 1 if problems else 0


def allocator_at_end(pid, stderr_path):
    """After the last sample, before the window closes: how much of the
    memory malloc holds is in use (malloc_stats), and the resident memory
    once malloc_trim has given its free pages back. Memory that is resident
    but not in use is the allocator's, not data the program keeps. Needs
    gdb (the window stops for about a second; nothing is measured then)."""
    if shutil.which("gdb") is None:
        return ["allocator: gdb is not installed: malloc's figures not taken"]
    before, _, _ = process_figures(pid)
    with open(stderr_path) as f:
        start = len(f.read())
    run = subprocess.run(["gdb", "-p", str(pid), "-batch", "-nx", "-ex", "call (void) malloc_stats()",
                          "-ex", "call (int) malloc_trim(0)"], capture_output=True, text=True, timeout=120)
    after, _, _ = process_figures(pid)
    with open(stderr_path) as f:
        stats = f.read()[start:]
    in_use = [int(line.split("=")[1]) for line in stats.splitlines() if line.startswith("in use bytes")]
    if run.returncode != 0 or not in_use:
        return ["allocator: gdb could not ask malloc (ptrace not allowed?)"]
    return [f"allocator: at the end malloc had {in_use[-1] / 1048576:.2f} MB in use (all arenas and mmap); "
            f"resident {before / 1024:.1f} MB, {after / 1024:.1f} MB once malloc_trim(0) gave back its free pages"]


def count_lines(path):
    try:
        with open(path, "rb") as f:
            return f.read().count(b"\n")
    except FileNotFoundError:
        return 0


def summarise(args, watch, serial, tests, exported, problems, notes):
    rows = []
    with open(os.path.join(args.out, "samples.csv")) as f:
        f.readline()
        for line in f:
            rows.append([float(v) for v in line.split(",")])
    with open(os.path.join(args.out, "late_ticks.csv"), "w") as f:
        f.write("elapsed_s,tick_ms,late_ms,load1,gauge_run_ms,gauge_wait_ms,stamper_wait_ms,driver\n")
        for wall, ms, late, load, run, wait, reader_wait, doing in watch.late:
            f.write(f"{wall:.1f},{ms},{late:.1f},{load:.2f},{run:.1f},{wait:.1f},{reader_wait:.1f},{doing}\n")
    out = []
    if rows:
        first_minute = next((r for r in rows if r[0] >= 60), rows[-1])
        last = rows[-1]
        out.append(f"run: {last[0] / 60:.1f} min, {watch.ticks} ticks, latest tick at {watch.latest_ms} ms")
        out.append(f"resident memory: {rows[0][1] / 1024:.1f} MB at start, {first_minute[1] / 1024:.1f} MB after "
                   f"the first minute, {last[1] / 1024:.1f} MB at the end (growth after the first minute "
                   f"{(last[1] - first_minute[1]) / 1024:+.2f} MB), most {max(r[1] for r in rows) / 1024:.1f} MB")
        if len(first_minute) > 11:
            # Which kind of mapping grew: the heap and anonymous mappings are
            # what the program allocates; files are code and fonts paged in
            # as they are first used.
            growth = ", ".join(f"{kind} {(last[11 + i] - first_minute[11 + i]) / 1024:+.2f} MB"
                               for i, kind in enumerate(MAPPING_KINDS))
            out.append(f"  of which, after the first minute: {growth}")
        out.append(f"threads: {int(min(r[2] for r in rows[1:] or rows))} to {int(max(r[2] for r in rows[1:] or rows))}"
                   f" (after the first sample); at the end {int(last[2])}")
        out.append(f"descriptors: {int(min(r[3] for r in rows[1:] or rows))} to "
                   f"{int(max(r[3] for r in rows[1:] or rows))}; at the end {int(last[3])}")
        loads = [r[4] for r in rows]
        out.append(f"load average (1 min): {min(loads):.2f} to {max(loads):.2f}, mean {sum(loads) / len(loads):.2f}")
    late_after_splash = [t for t in watch.late if t[1] > 4000]
    out.append(f"ticks later than {LATE_MS} ms: {len(watch.late)} ({len(late_after_splash)} after the splash); "
               f"the stamper ran at {watch.scheduling.removeprefix('scheduling ')}")
    for wall, ms, late, load, run, wait, reader_wait, doing in late_after_splash[:20]:
        out.append(f"  at {wall:.0f} s (tick {ms} ms): {late:.0f} ms late, load {load:.2f}; since the tick before "
                   f"gzsim ran {run:.0f} ms and waited {wait:.0f} ms for a CPU, the stamper waited "
                   f"{reader_wait:.0f} ms; driver: {doing}")
    if late_after_splash:
        out.append(f"  worst {max(t[2] for t in late_after_splash):.0f} ms")
    out.append(f"LOAD tests stored: {tests}; lines exported: {exported}; serial port: {serial.lines} lines, "
               f"{serial.bytes} bytes")
    out.extend(notes)
    out.extend("PROBLEM: " + p for p in problems)
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    sys.exit(main())
