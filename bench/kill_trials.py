#!/usr/bin/env python3
"""Kill -9 trials of the session file.

Starts the local demo site, then again and again starts kivo-session-driver (the windows of
kivo, wired as kivo wires them, with the tabs changed at random every few hundred ms), kills
it with SIGKILL at a random moment and checks what it left in a fresh home folder:

  - the session file is whole and holds a state the program really had;
  - it is recent: the changes it misses are from the last few seconds only, at most
    --max-loss ("loss" is the time from the first change it misses to the kill);
  - the playlist and bookmarks files are byte for byte as before (the program writes them only
    on other occasions), and the history file is whole.

  python3 bench/kill_trials.py [--build build] [--trials 100] [--interval 150]
"""

import argparse
import os
import random
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.join(HERE, "..", "scripts", "demo_site.py")


def lines_of(data):
    """The lines of a state file as the program splits them."""
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    data = data.replace(b"\r\n", b"\n").replace(b"\r", b"\n")
    if not data:
        return []
    if data.endswith(b"\n"):
        data = data[:-1]
    return data.split(b"\n")


def session_whole(data):
    lines = lines_of(data)
    return (data.endswith(b"\n") and len(lines) % 2 == 1 and lines[0] in (b"0", b"1")
            and all(lines[i] in (b"0", b"1") for i in range(1, len(lines), 2)))


def history_whole(data):
    lines = lines_of(data)
    return len(lines) % 3 == 0 and all(lines[i] in (b"0", b"1") for i in range(0, len(lines), 3))


def start_demo_site():
    site = subprocess.Popen([sys.executable, DEMO], stdout=subprocess.PIPE, text=True)
    line = site.stdout.readline().split()
    env = dict(part.split("=", 1) for part in line)
    return site, env


def trial(number, driver, env, root, interval, max_loss, rng):
    home = os.path.join(root, "home%d" % number)
    config = os.path.join(home, ".kivo")
    cache = os.path.join(root, "cache%d" % number)
    os.makedirs(config)
    origin = env["KIVO_SITE_ORIGIN"]
    seed = {
        "config": "%s/\n/bin/true {URL}\n/bin/true {URL}\n/bin/true {URL}\n0\n" % cache,
        "session": "0\n0\n%s/results?q=start\n1\ndemo0000001\n1\ndemo0000002&list=PLdemo\n"
                   % origin,
        "playlist": "; KIVO playlist\nKept entry\ndemo0000003\n",
        "bookmarks": "0\nKept bookmark\n%s/results?q=kept\n" % origin,
    }
    for name, text in seed.items():
        with open(os.path.join(config, name), "w") as f:
            f.write(text)

    states = []  # (monotonic seconds, session content)
    proc = subprocess.Popen([driver, str(interval), str(rng.randrange(1 << 30))],
                            env=dict(os.environ, **env, HOME=home, QT_QPA_PLATFORM="offscreen"),
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    def read():
        for raw in proc.stdout:
            stamp, _, content = raw.decode().strip().partition(" ")
            states.append((int(stamp) / 1000.0, bytes.fromhex(content)))

    reader = threading.Thread(target=read)
    reader.start()
    while not states:  # the windows are up and the session restored
        if proc.poll() is not None:
            raise SystemExit("the driver ended before it started")
        time.sleep(0.01)
    time.sleep(rng.uniform(1.0, 8.0))
    killed_at = time.monotonic()
    proc.send_signal(signal.SIGKILL)
    proc.wait()
    reader.join()

    def read_file(name):
        try:
            with open(os.path.join(config, name), "rb") as f:
                return f.read()
        except OSError:
            return None

    session = read_file("session")
    problems = []
    if session is None or not session_whole(session):
        problems.append("session not whole: %r" % session)
    before = [(t, c) for t, c in states if t <= killed_at]
    held = [i for i, (_, c) in enumerate(before) if c == session]
    loss = None
    if not held:
        if session != seed["session"].encode():
            problems.append("session holds no state the program had")
        else:
            loss = killed_at - before[1][0] if len(before) > 1 else 0.0
    else:
        last = held[-1]
        loss = 0.0 if last == len(before) - 1 else killed_at - before[last + 1][0]
    if loss is not None and loss > max_loss:
        problems.append("the session misses the changes of the last %.1f s" % loss)
    for name in ("playlist", "bookmarks"):
        if read_file(name) != seed[name].encode():
            problems.append("%s changed" % name)
    history = read_file("history")
    if history is not None and not history_whole(history):
        problems.append("history not whole")
    # A write cut short leaves its temporary file behind; it is counted, not a fault.
    leftovers = [n for n in os.listdir(config) if n not in seed and n != "history"]
    return loss, leftovers, problems


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--trials", type=int, default=100)
    parser.add_argument("--interval", type=int, default=150, help="ms between tab changes")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--max-loss", type=float, default=3.0,
                        help="seconds of changes a kill may lose before the trial fails")
    options = parser.parse_args()
    driver = os.path.join(options.build, "tests", "kivo-session-driver")
    if not os.access(driver, os.X_OK):
        raise SystemExit("build the target kivo-session-driver first: %s" % driver)
    rng = random.Random(options.seed)

    site, env = start_demo_site()
    losses, failed, leftovers = [], 0, 0
    try:
        with tempfile.TemporaryDirectory(prefix="kivo-kill-") as root:
            for n in range(options.trials):
                loss, left, problems = trial(n, driver, env, root, options.interval,
                                             options.max_loss, rng)
                if loss is not None:
                    losses.append(loss)
                leftovers += len(left)
                if problems:
                    failed += 1
                    print("trial %d: %s" % (n + 1, "; ".join(problems)), flush=True)
                elif (n + 1) % 10 == 0:
                    print("%d trials done" % (n + 1), flush=True)
    finally:
        site.terminate()
        site.wait()
    losses.sort()
    print("trials: %d, failed: %d, temporary files left by cut writes: %d"
          % (options.trials, failed, leftovers))
    if losses:
        print("session loss in seconds: median %.2f, 95th percentile %.2f, max %.2f"
              % (losses[len(losses) // 2], losses[int(len(losses) * 0.95)], losses[-1]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
