#!/usr/bin/env python3
"""A made-up video site on 127.0.0.1 for trying KIVO by hand without the network.

Every search, channel and user address answers with one listing of 20 invented videos with
pictures; every watch address answers with one watch page that has related videos and a
playlist. It prints the environment KIVO needs and, with --run PROGRAM, starts it with a
throw-away home folder. Ctrl+C stops the site.

  python3 scripts/demo_site.py --run build/kivo
"""

import argparse
import html
import os
import signal
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SITE = os.path.join(HERE, "..", "tests", "fixture_site.py")

WORDS = ["River", "Lantern", "Copper", "Meadow", "Signal", "Harbor", "Pixel", "Orbit", "Maple",
         "Granite", "Velvet", "Comet", "Willow", "Cinder", "Tundra", "Quartz", "Ember", "Delta",
         "Summit", "Echo"]
TOPICS = ["walk at dawn", "repair guide", "live session", "time-lapse", "cooking basics",
          "train ride", "field recording", "woodwork", "chess endgame", "garden tour"]


def png(width, height, seed):
    """A small gradient picture, different for every seed."""
    r0, g0, b0 = (seed * 97) % 200 + 30, (seed * 57) % 200 + 30, (seed * 151) % 200 + 30
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            band = ((x // 24) + (y // 24) + seed) % 2
            row += bytes((min(255, r0 + x // 3), min(255, g0 + y // 2), min(255, b0 + 30 * band)))
        rows.append(bytes(row))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))


def title(i):
    return "%s %s #%d" % (WORDS[i % len(WORDS)], TOPICS[i % len(TOPICS)], i + 1)


def listing(origin):
    items = []
    for i in range(20):
        code = "demo%07d" % i
        if i % 7 == 6:
            code += "&amp;list=PLdemo"
        items.append(
            '<li><div class="yt-lockup yt-lockup-video">'
            '<div class="yt-lockup-thumbnail"><img src="%s/pic/%d.png" width="196"></div>'
            '<h3><a class="yt-uix-tile-link" title="%s" href="/watch?v=%s">x</a>'
            '<span class="video-time">%d:%02d</span></h3>'
            '<div class="yt-lockup-byline"><a href="/user/demo%d">%s Channel</a></div>'
            '<ul class="yt-lockup-meta-info"><li>%d days ago</li><li>%d views</li></ul>'
            '<div class="yt-lockup-description yt-ui-ellipsis">An invented video about %s, '
            'served by the local demo site.</div></div></li>'
            % (origin, i, html.escape(title(i)), code, 3 + i % 9, (i * 7) % 60, i % 5,
               WORDS[(i * 3) % len(WORDS)], i + 1, (i + 1) * 1234, TOPICS[i % len(TOPICS)]))
    pager = "".join('<a href="/results?search_query=demo&amp;page=%d"><span>%d</span></a>'
                    % (n, n) for n in range(1, 6))
    pager += '<a href="/results?search_query=demo&amp;page=2"><span>Next</span></a>'
    return ('<html><head><title>Demo results - YouTube</title></head><body>'
            '<ol class="item-section">%s</ol><div class="search-pager">%s</div></body></html>'
            % ("\n".join(items), pager))


def watch(origin):
    related = "".join(
        '<li class="video-list-item related-list-item"><a href="/watch?v=demo%07d" title="%s">'
        '<img src="%s/pic/%d.png"><span class="video-time">%d:00</span>'
        '<span class="stat attribution">%s Channel</span>'
        '<span class="stat view-count">%d views</span></a></li>'
        % (i, html.escape(title(i)), origin, i, 2 + i % 8, WORDS[i % len(WORDS)], i * 999)
        for i in range(3, 15))
    playlist = "".join(
        '<li class="yt-uix-scroller-scroll-unit"><a href="/watch?v=demo%07d&amp;list=PLdemo">'
        '<h4 class="yt-ui-ellipsis yt-ui-ellipsis-2">%s</h4>'
        '<span class="video-uploader-byline">Demo Channel</span></a></li>'
        % (i, html.escape(title(i))) for i in range(8))
    return ('<html><head><title>Demo video - YouTube</title></head><body>'
            '<span id="eow-title" class="watch-title" title="Demo video">Demo video</span>'
            '<p id="eow-description">A watch page of the local demo site.<br />'
            'Its related videos and playlist are invented.</p>'
            '<h3 class="playlist-title">Demo playlist</h3><ol>%s</ol><ul>%s</ul></body></html>'
            % (playlist, related))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--run", metavar="PROGRAM", help="start this KIVO program")
    parser.add_argument("--port", default="0",
                        help="port on 127.0.0.1 (default: any free one); keep it to restore a "
                        "session")
    parser.add_argument("--home", metavar="DIR",
                        help="home folder for the program (default: a throw-away one)")
    options = parser.parse_args()
    # A plain kill must not leave KIVO running against a site that is gone.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))

    work = tempfile.TemporaryDirectory(prefix="kivo-demo-")
    root = os.path.join(work.name, "root")
    os.makedirs(os.path.join(root, "pic"))
    cert, key = os.path.join(work.name, "cert.pem"), os.path.join(work.name, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                    "subjectAltName=IP:127.0.0.1"], check=True, capture_output=True)
    for i in range(20):
        with open(os.path.join(root, "pic", "%d.png" % i), "wb") as f:
            f.write(png(246, 138, i))

    site = subprocess.Popen([sys.executable, SITE, "--root", root, "--cert", cert, "--key", key,
                             "--port", options.port],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    origin = "https://127.0.0.1:%s" % site.stdout.readline().strip()
    # The site serves files by path, whatever the query.
    for name, text in [("results", listing(origin)), ("watch", watch(origin))]:
        with open(os.path.join(root, name), "w", encoding="utf-8") as f:
            f.write(text)
    for folder in ["user", "channel", "playlist"]:
        os.makedirs(os.path.join(root, folder))
        with open(os.path.join(root, folder, "demo"), "w", encoding="utf-8") as f:
            f.write(listing(origin))

    env = dict(os.environ, KIVO_SITE_ORIGIN=origin, SSL_CERT_FILE=cert)
    print("KIVO_SITE_ORIGIN=%s SSL_CERT_FILE=%s" % (origin, cert), flush=True)
    try:
        if options.run:
            home = options.home or os.path.join(work.name, "home")
            os.makedirs(home, exist_ok=True)
            subprocess.run([options.run], env=dict(env, HOME=home))
        else:
            site.wait()
    except KeyboardInterrupt:
        pass
    finally:
        site.stdin.close()
        site.wait()
        work.cleanup()


if __name__ == "__main__":
    main()
