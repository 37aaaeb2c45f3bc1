"""A session recorded with --record (headless, or in the window with
"window") replays headless to exit status 0 with the same transmitted
lines, from the data files copied beside the recording; a recording
changed by one input no longer replays.

Usage: record_replay.py GZSIM [window]
"""
import os
import shutil
import subprocess
import sys
import tempfile

from gauge_client import Client, choose_data_key, start

GZSIM = sys.argv[1]
WINDOW = len(sys.argv) > 2 and sys.argv[2] == "window"


def run(*args, cwd):
    return subprocess.run([GZSIM, *args], cwd=cwd, capture_output=True, text=True, timeout=120)


def replay(work, script, name):
    data = os.path.join(work, name)
    os.mkdir(data)
    for suffix, file in ((".settings", "Settingsdata.bin"), (".memory", "Memorydata.bin")):
        copy = os.path.join(work, "s" + suffix)
        if os.path.exists(copy):
            shutil.copy(copy, os.path.join(data, file))
    out = os.path.join(work, name + "-out.txt")
    done = run("--headless", "--script", script, "--data-dir", data, "--runtime-dir", work, "--data-out", out,
               cwd=work)
    sent = open(out, "rb").read() if os.path.exists(out) else b""
    return done, sent


with tempfile.TemporaryDirectory() as work:
    data = os.path.join(work, "data")
    os.mkdir(data)
    # The gauge the session starts from: DATA on the left soft key, one
    # reading stored. The replay has these only from the copies.
    gauge, sock = start(GZSIM, work, False, "--data-dir", data)
    c = Client(sock)
    c.must("wait 3100")
    choose_data_key(c)
    c.must("close")
    assert gauge.wait(timeout=60) == 0

    script = os.path.join(work, "s.gzs")
    sent_path = os.path.join(work, "session-out.txt")
    gauge, sock = start(GZSIM, work, WINDOW, "--data-dir", data, "--record", script, "--data-out", sent_path)
    c = Client(sock)
    c.must("wait 3500")
    c.must("force 12.5")
    c.must("wait 100")
    c.must("click left")                  # DATA
    c.must('wait-line "12.50" 1000')
    c.must("cell 4")
    c.must("model GZB")
    c.must("wait 200")
    c.must("model GZA")
    c.must("slider 3000")
    c.must("wait 150")
    c.must("press left")                  # DATA, held a while
    c.must("wait 400")
    c.must("mouse 10 10 up")
    c.must("wait 100")
    c.must("stream 0 0 0xB00 0")
    c.must("wait 100")
    c.must("click right")                 # the data memory screen
    c.must("wait 300")
    c.must("power-cycle")
    c.must("wait 4000")
    c.must("cell 5")
    c.must("force -20")
    c.must("wait 100")
    c.must("click left")
    c.must('wait-line "20.00" 1000')
    c.must("wait 200")
    c.must("close")
    assert gauge.wait(timeout=60) == 0, gauge.stderr.read()
    text = open(script).read()
    print(text)
    for word in ("press left", "release", "cell 4", "model GZB", "slider", "stream 0 0 0xB00",
                 "power-cycle", "expect screen", "expect settings.memory_count", "expect force.current",
                 "compare s-end.png"):
        assert word in text, f"not recorded: {word}"
    assert os.path.exists(os.path.join(work, "s.settings")) and os.path.exists(os.path.join(work, "s-end.png"))
    session_sent = open(sent_path, "rb").read()
    assert session_sent.count(b"\r\n") == 3, session_sent

    done, sent = replay(work, script, "replay")
    assert done.returncode == 0, done.stderr
    assert sent == session_sent, (sent, session_sent)

    # One input changed: the replay no longer ends as the session did.
    changed = os.path.join(work, "changed.gzs")
    with open(changed, "w") as f:
        at = text.rindex("\ncell 5\n")
        f.write(text[:at] + "\ncell 6\n" + text[at + 8:])
    done, _ = replay(work, changed, "changed")
    assert done.returncode == 1, (done.returncode, done.stderr)
    print("replay of the changed recording:", done.stderr.strip())
