#!/usr/bin/env python3
"""Start-up of two builds of kivo_bench, paired: which one reaches its first paint sooner.

Starts the child that opens the main window (or a bare window, --kind bare) of build A, then of
build B, in fresh home folders, alternating which goes first, and stops each at its first
paint. The median of the paired differences is steadier than two separate medians on a busy
machine. Build B is usually an older commit built beside, for example in a worktree:

  git worktree add ../before COMMIT
  cmake -S ../before -B ../before/build-bench -DCMAKE_BUILD_TYPE=Release
  cmake --build ../before/build-bench --target kivo_bench
  python3 bench/startup_pairs.py build-bench/bench/kivo_bench ../before/build-bench/bench/kivo_bench
"""

import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def first_paint_ms(binary, kind):
    binary = os.path.abspath(binary)
    home = tempfile.mkdtemp(prefix="kivo-pairs-")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=home, XDG_RUNTIME_DIR=home)
    try:
        start = time.perf_counter()
        child = subprocess.Popen([binary, "child-start-" + kind], stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, env=env, cwd=home)
        while True:
            line = child.stdout.readline()
            if not line or line.strip() == b"shown":
                break
        elapsed = (time.perf_counter() - start) * 1000
        child.kill()
        child.wait()
        if not line:
            raise SystemExit("%s never painted its window" % binary)
        return elapsed
    finally:
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("a", help="kivo_bench of build A")
    parser.add_argument("b", help="kivo_bench of build B")
    parser.add_argument("--pairs", type=int, default=60)
    parser.add_argument("--kind", choices=["kivo", "bare", "label"], default="kivo")
    args = parser.parse_args()
    times = {"a": [], "b": []}
    differences = []
    for i in range(args.pairs):
        got = {}
        for side in ("a", "b") if i % 2 == 0 else ("b", "a"):
            got[side] = first_paint_ms(getattr(args, side), args.kind)
            times[side].append(got[side])
        differences.append(got["a"] - got["b"])
    for side in ("a", "b"):
        print("%s: median %.1f ms, fastest %.1f ms" %
              (side, statistics.median(times[side]), min(times[side])))
    print("A - B, paired (%d pairs, %s window): median %+.2f ms" %
          (args.pairs, args.kind, statistics.median(differences)))


if __name__ == "__main__":
    main()
