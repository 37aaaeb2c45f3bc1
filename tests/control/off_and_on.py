"""Off and on from every screen, headless: the gauge is switched off where
it stands (the middle key held where a key can do it, the battery taken
out with `power-cycle` where none can) and on again, and must come back as
a fresh power-on with the same settings and readings does: the same screen
and no flag left over from before (a test running, an average under way,
the menu or a modal screen open, an overload...), and live: the force
moves the reading.

Usage: off_and_on.py GZSIM MAKE_SETTINGS
"""
import csv
import os
import subprocess
import sys
import tempfile

from gauge_client import Client, start

GZSIM, MAKE_SETTINGS = sys.argv[1], sys.argv[2]

SAVE_AND_STATS = "softkey1_action 1169\nsoftkey2_action 1171\n"
LOAD_TEST = "test_mode 1053\ntarget_load 50\nsoftkey1_action 1172\nsoftkey2_action 1173\n"
AVERAGE = "mode 1016\naverage_start_force 20\ncof_initial_delay 2\naverage_duration 5\n"
# MENU / SETTINGS, then its rows down to the ABOUT group.
TO_SETTINGS = ["click middle"] + ["click bottom"] * 6 + ["click right"]
TO_ABOUT = TO_SETTINGS + ["click bottom"] * 3 + ["click right"]
READY = "0xB00"

# name, settings, setup (in both runs: what the gauge holds), the way to
# the screen, what must hold there, how it is switched off.
CASES = [
    ("main", "", [], [], {"screen": 2, "menu_open": 0}, "hold"),
    ("menu", "", [], ["click middle", "click bottom"], {"screen": 0, "menu_open": 1}, "hold"),
    ("submenu", "", [], TO_ABOUT[:-1], {"screen": 0, "menu.currentMenu": 1186}, "hold"),
    ("editor", "", [], TO_SETTINGS + ["click bottom", "click bottom", "click right"],
     {"screen": 4, "modal_screen_open": 1}, "power-cycle"),
    ("memory", SAVE_AND_STATS, ["force 10", "wait 100", "click left"], ["click right", "click bottom"],
     {"screen": 1, "modal_screen_open": 1}, "power-cycle"),
    ("test stopped", LOAD_TEST, [f"stream 0 0 {READY} 0", "wait 100"], [],
     {"screen": 3, "stand.testState": 2}, "hold"),
    ("test running", LOAD_TEST, [f"stream 0 0 {READY} 0", "wait 100"],
     ["click left", f"stream 5 0.5 {READY} 0", "wait 50", f"stream 10 1 {READY} 0", "wait 50"],
     {"screen": 3, "stand.testState": 0}, "hold"),
    ("test running, battery", LOAD_TEST, [f"stream 0 0 {READY} 0", "wait 100"],
     ["click left", f"stream 5 0.5 {READY} 0", "wait 50"], {"screen": 3, "stand.testState": 0}, "power-cycle"),
    ("average", AVERAGE, [], ["click bottom", "force 25", "wait 300", "force 30", "wait 1500"],
     {"screen": 2, "average_state": 3}, "hold"),
    ("average, battery", AVERAGE, [], ["click bottom", "force 25", "wait 300"], {"average_state": 3}, "power-cycle"),
    ("info about", "", [], TO_ABOUT + ["click right"], {"screen": 5, "info_screen.infoPage": 1}, "hold"),
    ("info bluetooth", "", ["model GZB", "cell 7"], TO_ABOUT + ["click bottom", "click right"],
     {"screen": 5, "info_screen.infoPage": 2}, "hold"),
    ("overload", "", [], ["force 2000", "wait 500"], {"overloadActive": 1}, "hold"),
]

# What a power-on must set afresh, whatever the screen was.
FLAGS = ["screen", "device_off", "menu_open", "modal_screen_open", "display_flip_active", "average_state",
         "test_state", "stand.testState", "overloadActive", "info_screen.infoPage", "memory_screen.deleteLabelShown",
         "main_screen.blinkActive", "main_screen.toleranceInBand", "menu.passwordLocked", "average.averageCount",
         "average.shortfallOccurred", "settings.memory_count", "settings.mode", "settings.test_mode"]

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def field(state, path):
    for part in path.split("."):
        state = state[part]
    return state


def run(work, settings, lines):
    """Runs the lines on a gauge powered on from the settings; the states
    asked for ("state") and the display texts of the trace's last ticks."""
    with open(os.path.join(work, "s.settings"), "w") as f:
        f.write(settings)
    subprocess.run([MAKE_SETTINGS, os.path.join(work, "s.settings"), os.path.join(work, "Settingsdata.bin")],
                   check=True)
    # Each run starts with no readings: the setup stores its own.
    if os.path.exists(os.path.join(work, "Memorydata.bin")):
        os.remove(os.path.join(work, "Memorydata.bin"))
    gauge, sock = start(GZSIM, work, False)
    c = Client(sock)
    states = []
    for line in lines:
        if line == "state":
            states.append(c.state())
        else:
            answer = c.ask(line)
            if answer != "ok":
                states.append({"error": f"{line}: {answer}"})
    c.must("close")
    gauge.wait()
    return states


def live_lines(trace, settings):
    """Lines that move the force and read the shown value after each move:
    on the test screen the force is the stand's, in its stream; the average
    mode shows the average, so a run is armed first."""
    if settings == LOAD_TEST:
        moves = [[f"stream 10 1 {READY} 0", "wait 100"], [f"stream 25 2 {READY} 0", "wait 100"]]
    elif settings == AVERAGE:
        moves = [["click bottom", "force 10", "wait 300"], ["force 25", "wait 3000"]]
    else:
        moves = [["force 10", "wait 300"], ["force 25", "wait 300"]]
    return [f"trace {trace}", *moves[0], "state", *moves[1], "state", "trace off"]


def shown(trace):
    with open(trace) as f:
        rows = list(csv.DictReader(f))
    return rows


for name, settings, setup, way, there, off in CASES:
    with tempfile.TemporaryDirectory() as work:
        trace = os.path.join(work, "trace.csv")
        begin = ["force 0", "wait 4000", *setup, "force 0", "wait 100"]
        after = ["wait 4000", "force 0", "wait 300", "state"] + live_lines(trace, settings)
        fresh = run(work, settings, begin + ["power-cycle"] + after)
        fresh_trace = shown(trace)
        if off == "hold":
            switch = ["hold middle 3600", "state", "click middle"]
        else:
            switch = ["power-cycle", "wait 50", "state"]
        cycled = run(work, settings, begin + way + ["state"] + switch + after)
        cycled_trace = shown(trace)

    errors = [s["error"] for s in fresh + cycled if "error" in s]
    check(not errors, f"{name}: {errors}")
    if errors:
        continue
    at, when_off, back, back_10, back_25 = cycled
    for path, value in there.items():
        check(field(at, path) == value, f"{name}: {path} is {field(at, path)} on the way, not {value}")
    if off == "hold":
        check(when_off["device_off"] == 1, f"{name}: the held key did not switch the gauge off")
    for path in FLAGS:
        check(field(back, path) == field(fresh[0], path),
              f"{name}: {path} is {field(back, path)} after off and on, {field(fresh[0], path)} after a power-on")
    # Live: the reading follows the force, on the display as in the state.
    check(abs(back_10["force"]["net"] - 10) < 0.1 and abs(back_25["force"]["net"] - 25) < 0.1,
          f"{name}: the force reads {back_10['force']['net']}, {back_25['force']['net']} for 10 N, 25 N")
    texts = [row["display_text"] for row in cycled_trace]
    check(len(set(texts)) > 1, f"{name}: the display shows {texts[-1:]} whatever the force")
    check(texts[-1] == fresh_trace[-1]["display_text"],
          f"{name}: the display shows {texts[-1]!r} for 25 N, {fresh_trace[-1]['display_text']!r} after a power-on")
    print(f"{name}: back on screen {back['screen']}, {texts[-1]!r} for 25 N")

if failures:
    sys.exit(f"{len(failures)} failed")
print("every screen: off and on as a fresh power-on")
