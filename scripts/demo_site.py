#!/usr/bin/env python3
"""A made-up video site on 127.0.0.1 for trying KIVO by hand without the network.

Sixty invented videos, each with its own title, picture and watch page (related videos, and
a playlist for those that belong to one). A search shows 20 of them chosen by the query and
titled after it, five pages deep; channel, user and playlist pages list their own videos.
With --today the site serves four hundred of them the way the site serves pages today: JSON
data in the HTML page, and the further pages of a search or a channel as answers to POSTs.
It prints the environment KIVO needs and, with --run PROGRAM, starts it with a throw-away
home folder. Ctrl+C stops the site.

  python3 scripts/demo_site.py --run build/kivo
  python3 scripts/demo_site.py --today --log --run build/kivo
"""

import argparse
import html
import json
import os
import signal
import ssl
import subprocess
import sys
import tempfile
import threading
import urllib.parse
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import fixture_site  # noqa: E402  the TLS server of the tests
import demo_today  # noqa: E402
from demo_catalogue import (CHANNELS, PLAYLIST, channel_name, days_ago, description,  # noqa: E402
                            duration, in_playlist, png, title, topic, video_id,
                            video_index, views)

VIDEOS = 60
PER_PAGE = 20
PAGES = 5


def e(text):
    return html.escape(text, quote=True)


def page(head_title, body):
    return "<html><head><title>%s</title></head><body>%s</body></html>" % (e(head_title), body)


def members():
    return [i for i in range(VIDEOS) if in_playlist(i)]


def video_row(origin, i, code):
    c = i % CHANNELS
    return ('<li><div class="yt-lockup yt-lockup-video">'
            '<div class="yt-lockup-thumbnail"><img src="%s/pic/%d.png" width="196"></div>'
            '<h3><a class="yt-uix-tile-link" title="%s" href="/watch?v=%s">x</a>'
            '<span class="video-time">%s</span></h3>'
            '<div class="yt-lockup-byline"><a href="/user/demo%d">%s</a></div>'
            '<ul class="yt-lockup-meta-info"><li>%d days ago</li><li>%d views</li></ul>'
            '<div class="yt-lockup-description yt-ui-ellipsis">An invented video about %s, '
            'served by the local demo site.</div></div></li>'
            % (origin, i, e(title(i)), e(code), duration(i), c, e(channel_name(c)),
               days_ago(i), views(i), topic(i)))


def playlist_row(origin):
    """The playlist as a search lists it: its first video, its list and its size."""
    first = members()[0]
    return ('<li><div class="yt-lockup yt-lockup-playlist">'
            '<div class="yt-lockup-thumbnail"><img src="%s/pic/%d.png" width="196"></div>'
            '<span class="formatted-video-count-label"><b>%d</b> videos</span>'
            '<h3><a class="yt-uix-tile-link" title="Demo playlist" href="/watch?v=%s">x</a></h3>'
            '<div class="yt-lockup-byline"><a href="/user/demo0">%s</a></div></div></li>'
            % (origin, first, len(members()), e(code(first, PLAYLIST)), e(channel_name(0))))


def code(i, list_id=None):
    """The watch code of a video, opened in a list when one is given."""
    return video_id(i) + ("&list=" + list_id if list_id else "")


def listing(head_title, rows, pager=""):
    return page(head_title + " - YouTube",
                '<ol class="item-section">%s</ol>%s' % ("\n".join(rows), pager))


def search(origin, query, number):
    # The same query always finds the same videos; another query mostly others.
    start = zlib.crc32(query.lower().encode("utf-8")) + (number - 1) * PER_PAGE
    rows = [video_row(origin, (start + k) % VIDEOS, code((start + k) % VIDEOS))
            for k in range(PER_PAGE)]
    if number == 1:
        rows[2] = playlist_row(origin)

    def link(n, caption):
        target = "/results?" + urllib.parse.urlencode({"q": query, "page": n})
        return '<a href="%s"><span>%s</span></a>' % (e(target), caption)

    def shown(n):
        # As the site wrote it: the page shown is a disabled button, not a link.
        return '<button class="yt-uix-button" disabled="True"><span>%d</span></button>' % n

    buttons = [link(number - 1, "Previous")] if number > 1 else []
    buttons += [shown(n) if n == number else link(n, str(n)) for n in range(1, PAGES + 1)]
    if number < PAGES:
        buttons.append(link(number + 1, "Next"))
    pager = '<div class="search-pager">%s</div>' % "".join(buttons)
    head_title = query if number == 1 else "%s (page %d)" % (query, number)
    return listing(head_title or "Search", rows, pager)


def watch(origin, i, list_id):
    related = "".join(
        '<li class="video-list-item related-list-item"><a href="/watch?v=%s" title="%s">'
        '<img src="%s/pic/%d.png"><span class="video-time">%s</span>'
        '<span class="stat attribution">%s</span>'
        '<span class="stat view-count">%d views</span></a></li>'
        % (e(code(r)), e(title(r)), origin, r, duration(r), e(channel_name(r % CHANNELS)),
           views(r))
        for r in [(i + k) % VIDEOS for k in range(1, 13)])
    playlist = ""
    if list_id:
        playlist = '<h3 class="playlist-title">Demo playlist</h3><ol>%s</ol>' % "".join(
            '<li class="yt-uix-scroller-scroll-unit"><a href="/watch?v=%s">'
            '<h4 class="yt-ui-ellipsis yt-ui-ellipsis-2">%s</h4>'
            '<span class="video-uploader-byline">%s</span></a></li>'
            % (e(code(p, PLAYLIST)), e(title(p)), e(channel_name(p % CHANNELS)))
            for p in members())
    return page(title(i) + " - YouTube",
                '<span id="eow-title" class="watch-title" title="%s">%s</span>'
                '<p id="eow-description">%s<br />'
                'Its related videos are invented too.</p>%s<ul>%s</ul>'
                % (e(title(i)), e(title(i)), e(description(i)), playlist, related))


class Site:
    def __init__(self, origin, today=False):
        self.origin = origin
        self.today = demo_today.Pages(origin) if today else None
        self.pictures = {}
        self.lock = threading.Lock()

    def picture(self, i, width=246, height=138):
        with self.lock:
            if (i, width, height) not in self.pictures:
                self.pictures[i, width, height] = png(width, height, i)
            return self.pictures[i, width, height]

    def answer(self, target):
        """(status, content type, body) for a request target."""
        parts = urllib.parse.urlsplit(target)
        path = parts.path
        query = urllib.parse.parse_qs(parts.query)

        def first(name, default=""):
            return query.get(name, [default])[0]

        if path == "/complete/search":
            return 200, "application/json", suggestions(first("q"))
        if self.today:
            picture = self.today.picture(path)
            if picture:
                return 200, "image/png", self.picture(*picture)
            answer = self.today.get(path, first)
            return answer or (404, "text/plain", "not found\n")
        if path.startswith("/pic/") and path.endswith(".png") and path[5:-4].isdigit():
            return 200, "image/png", self.picture(int(path[5:-4]) % VIDEOS)
        if path == "/results":
            number = first("page", "1")
            number = int(number) if number.isdigit() and 1 <= int(number) <= PAGES else 1
            return 200, None, search(self.origin, first("q") or first("search_query"), number)
        if path == "/watch":
            i = video_index(first("v"), VIDEOS)
            if i is not None:
                return 200, None, watch(self.origin, i, first("list"))
        if path.startswith(("/user/demo", "/channel/demo")):
            c = path.rsplit("demo", 1)[1]
            if c.isdigit() and int(c) < CHANNELS:
                c = int(c)
                return 200, None, listing(channel_name(c), [
                    video_row(self.origin, i, code(i)) for i in range(VIDEOS) if i % CHANNELS == c])
        if path == "/playlist" and first("list") == PLAYLIST:
            return 200, None, listing("Demo playlist", [
                video_row(self.origin, i, code(i, PLAYLIST)) for i in members()])
        return 404, "text/plain", "not found\n"

    def answer_post(self, target, body):
        if not self.today:
            return 404, "text/plain", "not found\n"
        return self.today.post(urllib.parse.urlsplit(target).path, body)


def suggestions(text):
    """The suggestion service's answer: the first ten titles that hold the text."""
    found = [title(i) for i in range(VIDEOS) if text.lower() in title(i).lower()][:10]
    return json.dumps([text, [[found_title, 0, [512]] for found_title in found], {"k": 1}])


def serve(cert, key, port, today=False, log=False):
    """Starts the site in a thread; returns the server and its origin."""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    # Loopback only: the demo is for this machine.
    server = fixture_site.TlsServer(("127.0.0.1", port), context)
    site = Site("https://127.0.0.1:%d" % server.server_address[1], today)

    class Handler(fixture_site.Handler):
        def reply(self, status, content_type, body):
            data = body.encode("utf-8") if isinstance(body, str) else body
            if log:
                print("demo site: %s %s -> %d" % (self.command, self.path, status),
                      file=sys.stderr, flush=True)
            self.answer(status, data, content_type=content_type or "text/html; charset=utf-8")

        # Pages are made for each request instead of read from a folder.
        def serve_file(self, target):
            self.reply(*site.answer(target))

        def do_POST(self):
            length = int(self.headers.get("Content-Length") or 0)
            posted = self.rfile.read(length) if length > 0 else b""
            try:
                self.reply(*site.answer_post(self.path, posted))
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
                self.close_connection = True

    server.RequestHandlerClass = Handler
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, site.origin


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--run", metavar="PROGRAM", help="start this KIVO program")
    parser.add_argument("--port", type=int, default=0,
                        help="port on 127.0.0.1 (default: any free one); keep it to restore a "
                        "session")
    parser.add_argument("--home", metavar="DIR",
                        help="with --run: home folder for the program (default: a throw-away "
                        "one)")
    parser.add_argument("--today", action="store_true",
                        help="serve the pages the way the site serves them today (JSON data, "
                        "further pages by POST)")
    parser.add_argument("--log", action="store_true",
                        help="print each request and its status on standard error")
    options = parser.parse_args()
    # A plain kill must not leave KIVO running against a site that is gone.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))

    work = tempfile.TemporaryDirectory(prefix="kivo-demo-")
    cert, key = os.path.join(work.name, "cert.pem"), os.path.join(work.name, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                    "subjectAltName=IP:127.0.0.1"], check=True, capture_output=True)
    server, origin = serve(cert, key, options.port, options.today, options.log)

    # The site answers for the suggestion service too.
    env = dict(os.environ, KIVO_SITE_ORIGIN=origin, KIVO_SUGGEST_ORIGIN=origin, SSL_CERT_FILE=cert)
    print("KIVO_SITE_ORIGIN=%s SSL_CERT_FILE=%s" % (origin, cert), flush=True)
    try:
        if options.run:
            home = options.home or os.path.join(work.name, "home")
            os.makedirs(home, exist_ok=True)
            subprocess.run([options.run], env=dict(env, HOME=home))
        else:
            threading.Event().wait()
    except KeyboardInterrupt:
        pass
    finally:
        server.shutdown()
        server.server_close()
        work.cleanup()


if __name__ == "__main__":
    main()
