#!/usr/bin/env python3
"""Makes docs/main-*.png: the main window with a search of the demo site, at the default size,
maximized and at its narrowest width (8 pixels short of the default width today, so
main-narrowest.png differs from main-default.png only at the address box's end). Needs the target kivo-screenshots (build/tests).

    python3 scripts/screenshots.py [BUILD_DIR]
"""
import os
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build")
site = subprocess.Popen([sys.executable, os.path.join(root, "scripts", "demo_site.py")],
                        stdout=subprocess.PIPE, text=True)
try:
    env = dict(os.environ)
    for word in site.stdout.readline().split():
        name, _, value = word.partition("=")
        env[name] = value
    with tempfile.TemporaryDirectory() as home:
        os.makedirs(os.path.join(home, ".kivo"))
        with open(os.path.join(home, ".kivo", "config"), "w") as config:
            config.write(os.path.join(home, "cache") + "/\n")
        # A screen of a common laptop's size, for the maximized window.
        screen = os.path.join(home, "screen.json")
        with open(screen, "w") as config:
            config.write('{"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1600, '
                         '"height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, '
                         '"dpr": 1}]}')
        env.update(HOME=home, QT_QPA_PLATFORM="offscreen:configfile=" + screen)
        driver = os.path.join(build, "tests", "kivo-screenshots")
        sys.exit(subprocess.call([driver, os.path.join(root, "docs")], env=env))
finally:
    site.terminate()
    site.wait()
