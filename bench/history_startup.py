#!/usr/bin/env python3
"""Start-up with a large history, as a ratio to start-up with none.

Starts kivo-session-driver (the windows of kivo, wired as kivo wires them) in fresh home
folders holding no history, and histories of about 10 MB and 100 MB, several times each and
in turn, and reports the time until the main window is up with the history read (the side
windows read it right after the first paint), and the peak memory.

  python3 bench/history_startup.py [--build build] [--runs 5]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def history(megabytes):
    entry = 0
    chunks, size = [], 0
    while size < megabytes * 1000 * 1000:
        text = ("0\nA listing seen long ago, number %d\nhttps://127.0.0.1:9/results?q=old+%d\n"
                % (entry, entry) if entry % 2 else
                "1\nA video seen long ago, number %d\nold%07d&list=PLx\n" % (entry, entry))
        chunks.append(text)
        size += len(text)
        entry += 1
    return "".join(chunks)


def start(driver, home):
    begin = time.monotonic()
    proc = subprocess.Popen([driver, "100000000"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL,
                            env=dict(os.environ, HOME=home, QT_QPA_PLATFORM="offscreen",
                                     KIVO_SITE_ORIGIN="https://127.0.0.1:9"))
    proc.stdout.readline()  # printed once the window is shown, the session restored, the history read
    seconds = time.monotonic() - begin
    with open("/proc/%d/status" % proc.pid) as f:
        peak = next(int(l.split()[1]) for l in f if l.startswith("VmHWM:")) / 1024.0
    proc.kill()
    proc.wait()
    return seconds, peak


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=5)
    options = parser.parse_args()
    driver = os.path.join(options.build, "tests", "kivo-session-driver")
    if not os.access(driver, os.X_OK):
        raise SystemExit("build the target kivo-session-driver first: %s" % driver)
    sizes = [0, 10, 100]
    with tempfile.TemporaryDirectory(prefix="kivo-history-") as root:
        homes = {}
        for mb in sizes:
            home = os.path.join(root, "home%d" % mb)
            os.makedirs(os.path.join(home, ".kivo"))
            with open(os.path.join(home, ".kivo", "config"), "w") as f:
                f.write("%s/cache/\n/bin/true {URL}\n/bin/true {URL}\n/bin/true {URL}\n0\n" % root)
            if mb:
                with open(os.path.join(home, ".kivo", "history"), "w") as f:
                    f.write(history(mb))
            homes[mb] = home
        results = {mb: [] for mb in sizes}
        for _ in range(options.runs):  # in turn, so a busy machine weighs on all alike
            for mb in sizes:
                results[mb].append(start(driver, homes[mb]))
    base = statistics.median(s for s, _ in results[0])
    for mb in sizes:
        seconds = statistics.median(s for s, _ in results[mb])
        peak = max(p for _, p in results[mb])
        print("history %3d MB: window up after %.2f s (%.2f x no history), peak memory %.0f MB"
              % (mb, seconds, seconds / base, peak))


if __name__ == "__main__":
    sys.exit(main())
