"""The invented videos of the demo site: titles, channels, pictures and the playlist.

Both ways of serving them (the classic markup and today's JSON data) read the same facts, so
a video shows the same title, picture, length and views wherever it is listed.
"""

import struct
import zlib

WORDS = ["River", "Lantern", "Copper", "Meadow", "Signal", "Harbor", "Pixel", "Orbit", "Maple",
         "Granite", "Velvet", "Comet", "Willow", "Cinder", "Tundra", "Quartz", "Ember", "Delta",
         "Summit", "Echo"]
TOPICS = ["walk at dawn", "repair guide", "live session", "time-lapse", "cooking basics",
          "train ride", "field recording", "woodwork", "chess endgame", "garden tour"]
CHANNELS = 8
PLAYLIST = "PLdemo"
PLAYLIST_TITLE = "Demo playlist"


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


def topic(i):
    return TOPICS[i % len(TOPICS)]


def channel_of(i):
    return i % CHANNELS


def channel_name(c):
    return "%s Channel" % WORDS[(c * 7) % len(WORDS)]


def channel_handle(c):
    return "@%sChannel" % WORDS[(c * 7) % len(WORDS)]


def duration(i):
    return "%d:%02d" % (3 + i % 9, (i * 7) % 60)


def seconds(i):
    return (3 + i % 9) * 60 + (i * 7) % 60


def views(i):
    return (i + 1) * 1234


def days_ago(i):
    return i + 1


def in_playlist(i):
    return i % 7 == 6


def video_id(i):
    return "demo%07d" % i


def video_index(v, videos):
    """The video a watch code names, or None."""
    if v.startswith("demo") and v[4:].isdigit() and int(v[4:]) < videos:
        return int(v[4:])
    return None


def description(i):
    return "%s: an invented video about %s by %s." % (title(i), topic(i),
                                                      channel_name(channel_of(i)))
