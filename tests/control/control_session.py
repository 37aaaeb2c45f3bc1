"""A control client that runs a whole session through gzsim's --control
socket, every scenario command at least once, and tries it with bad lines,
a line over the limit, a flood and a client that goes away mid-wait.

Usage: control_session.py GZSIM [window]
With "window" the gauge runs in its window (under xvfb-run or offscreen).
"""
import os
import subprocess
import sys
import tempfile
import time

import gauge_client
from gauge_client import Client

GZSIM = sys.argv[1]
WINDOW = len(sys.argv) > 2 and sys.argv[2] == "window"
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def start(work, *extra):
    return gauge_client.start(GZSIM, work, WINDOW, *extra)


def every_command(work):
    gauge, sock = start(work)
    c = Client(sock)
    ok = lambda line: check(c.ask(line) == "ok", line)
    ok("wait 3100")
    check(c.state()["screen"] == 2, "main screen after power-on")
    ok("# a comment")
    ok("")
    # The menu, by keys pressed and released one by one, a mouse drag and
    # clicks: DATA on the left soft key.
    ok("press middle")
    ok("wait 100")
    ok("release")
    ok("wait 50")
    check(c.state()["menu_open"] == 1, "menu open")
    while c.state()["menu"]["highlightId"] != 1139:
        ok("click bottom")
    ok("click right")
    while c.state()["menu"]["highlightId"] != 1141:
        ok("mouse 545 692 down")
        ok("wait 100")
        ok("mouse 545 692 up")
        ok("wait 50")
    ok("click right")
    ok("click middle")
    ok("click right")
    for _ in range(3):
        ok("click left")
    ok("expect settings.softkey1_action 1167")
    ok("expect screen 2")
    # The force, by slider and by value; DATA sends it.
    ok("slider 5")
    ok("wait 100")
    ok("expect force.current 0")
    ok("force 12.5")
    ok("wait 100")
    check(abs(c.state()["force"]["current"] - 12.5) < 0.05, "force 12.5")
    ok("click left")
    ok('wait-line "12.50" 500')
    # Capacity row and model.
    ok("cell 4")
    ok("model GZB")
    ok("wait 100")
    check(c.state()["model"] == 1, "model GZB")
    ok("model GZA")
    ok("cell 5")
    # Pictures written and compared.
    ok("wait 1000")  # the display settled: in the window ticks go on between lines
    lcd = os.path.join(work, "lcd.png")
    ok("lcd " + lcd)
    ok("shot " + os.path.join(work, "shot.png"))
    answer = c.ask("compare " + lcd)
    check(answer == "ok", "compare: " + answer)
    ok("hold bottom 200")
    # A trace of the ticks meanwhile.
    trace = os.path.join(work, "trace.csv")
    ok("trace " + trace)
    ok("wait 200")
    ok("trace off")
    check(len(open(trace).read().splitlines()) >= 4, "trace lines written")
    # A stand message.
    ok("stream 0 0 0xB00 0")
    ok("wait 50")
    check(c.state()["stand"]["lastStreamTick"] > 0, "stream message taken")
    # The battery out and back.
    ok("power-cycle")
    ok("wait 4000")
    s = c.state()
    check(s["screen"] == 2 and s["device_off"] == 0, "live again after power-cycle")
    # Bad lines: one answer each, the gauge runs on.
    bad = ["dance", "wait -1", "press top", "expect nonsense 1", "expect screen 5",
           'wait-line "never" 100', "compare " + os.path.join(work, "missing.png"), 'wait-line "open 5',
           "x" * 5000]
    for line in bad:
        answer = c.ask(line)
        check(answer.startswith("error: "), f"{line[:40]}: {answer}")
    check(c.ask("expect screen 2") == "ok", "still running after bad lines")
    # A flood: 2000 lines at once, not one answer read meanwhile.
    before = c.state()["time_ms"]
    c.send("\n".join(["wait 0"] * 2000))
    answers = [c.answers.readline().rstrip("\n") for _ in range(2000)]
    oks = answers.count("ok")
    floods = sum(a.startswith("error: flood") for a in answers)
    print(f"flood: {oks} ran, {floods} refused")
    check(oks >= 64 and floods > 0 and oks + floods == 2000, f"flood answers: {oks} ok, {floods} refused")
    check(c.state()["time_ms"] == before or WINDOW, "a flood of waits of 0 moves no clock")
    check(c.ask("expect screen 2") == "ok", "still running after a flood")
    # close ends the program.
    check(c.ask("close") == "ok", "close")
    status = gauge.wait(timeout=30)
    check(status == 0, f"exit status {status}")
    c.close()


def dropped_client(work):
    # On the wall clock: a client gone in the middle of its wait.
    extra = [] if WINDOW else ["--realtime"]
    gauge, sock = start(work, *extra)
    first = Client(sock)
    check(first.ask("wait 100") == "ok", "first client")
    start_ms = first.state()["time_ms"]
    first.send("wait 1500")
    time.sleep(0.3)
    first.close()
    second = Client(sock)
    s = second.state()
    check(s["time_ms"] >= start_ms + 1500, f"the wait went on: {s['time_ms']} after {start_ms}")
    time.sleep(0.3)
    later = second.state()["time_ms"]
    check(later > s["time_ms"], "the gauge keeps ticking")
    check(second.ask("close") == "ok", "close after a dropped client")
    check(gauge.wait(timeout=30) == 0, "exit status after a dropped client")
    second.close()


def refused_places(work):
    open_dir = os.path.join(work, "open")
    os.mkdir(open_dir)
    os.chmod(open_dir, 0o777)
    for path, reason in [(os.path.join(open_dir, "g.sock"), "others may write into it"),
                         (os.path.join(work, "missing", "g.sock"), "does not exist")]:
        run = subprocess.run([GZSIM, "--headless", "--control", path], capture_output=True, text=True,
                             timeout=30)
        check(run.returncode == 2 and reason in run.stderr, f"{path}: {run.returncode} {run.stderr}")


def standard_input(work):
    lines = ["wait 3100", "expect screen 2", "dance", "state", "force 10", "wait 100"]
    run = subprocess.run([GZSIM, "--headless", "--control", "-", "--data-dir", work, "--runtime-dir", work],
                         input="\n".join(lines) + "\n", capture_output=True, text=True, timeout=60)
    out = run.stdout.splitlines()
    check(run.returncode == 0, f"stdin: status {run.returncode}")
    check(len(out) == len(lines) and out[2].startswith("error: ") and out[3].startswith("{"),
          f"stdin answers: {out}")


for test in ([every_command, dropped_client] if WINDOW else
             [every_command, dropped_client, refused_places, standard_input]):
    with tempfile.TemporaryDirectory() as work:
        print("---", test.__name__)
        test(work)
sys.exit(1 if failures else 0)
