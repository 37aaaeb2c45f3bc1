"""What the control tests share: a client of gzsim's --control socket."""
import json
import os
import socket
import subprocess
import time


class Client:
    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        for _ in range(400):
            try:
                self.sock.connect(path)
                break
            except (FileNotFoundError, ConnectionRefusedError):
                time.sleep(0.05)
        self.answers = self.sock.makefile("r")

    def send(self, line):
        self.sock.sendall((line + "\n").encode())

    def ask(self, line):
        self.send(line)
        return self.answers.readline().rstrip("\n")

    def must(self, line):
        answer = self.ask(line)
        if answer != "ok":
            raise AssertionError(f"{line}: {answer}")

    def state(self):
        return json.loads(self.ask("state"))

    def close(self):
        self.answers.close()
        self.sock.close()


def start(gzsim, work, window, *extra):
    """gzsim with --control on a socket in work (and work as its data and
    runtime directory unless extra names others); returns the process and
    the socket's path."""
    sock = os.path.join(work, "gauge.sock")
    args = [gzsim, "--control", sock, "--runtime-dir", work, *extra]
    if "--data-dir" not in extra:
        args += ["--data-dir", work]
    if not window:
        args.insert(1, "--headless")
    # The window's remembered settings are the test's own.
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"))
    gauge = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)
    return gauge, sock


def choose_data_key(c):
    """From the main screen: MENU / KEYS / SOFTKEY 1 / DATA, and back."""
    c.must("click middle")
    while c.state()["menu"]["highlightId"] != 1139:
        c.must("click bottom")
    c.must("click right")
    while c.state()["menu"]["highlightId"] != 1141:
        c.must("hold bottom 100")
    c.must("click right")
    c.must("click middle")
    c.must("click right")
    for _ in range(3):
        c.must("click left")
    c.must("expect settings.softkey1_action 1167")
