"""Today's pages of the demo site: the invented videos served the way the site serves pages now.

An HTML page carries its content as JSON (`var ytInitialData = {...};`) beside the client's
configuration (`ytcfg.set({...})`); a list ends with a continuation token that the client
POSTs to `/youtubei/v1/search` or `/youtubei/v1/browse` for the next rows. The JSON follows
the shape of the site's own answers (see tests/fixtures/modern/MANIFEST.md); every value in it
is made up here.
"""

import base64
import html
import json
import time
import urllib.parse
import zlib

import demo_catalogue as cat

# Enough videos for a channel to fill a page of 30 rows and a further page.
VIDEOS = 400
SEARCH_ROWS = 20
SEARCH_PAGES = 5
CHANNEL_ROWS = 30
CLIENT_VERSION = "2.20260401.07.00"
HL, GL = "en-GB", "GB"
SEARCH_API = "/youtubei/v1/search"
NEXT_API = "/youtubei/v1/next"
# Made-up comments: three pages of 20 for a video, a few with replies; every seventh video
# has its comments turned off.
COMMENT_PAGES = 3
COMMENTS_PER_PAGE = 20
BROWSE_API = "/youtubei/v1/browse"
JSON_TYPE = "application/json; charset=UTF-8"
# The picture sizes the site offers for a row of a grid or a playlist.
GRID_SIZES = [(168, 94), (196, 110), (246, 138), (336, 188)]


def simple(text):
    return {"simpleText": text}


def runs(text, url=None):
    run = {"text": text}
    if url:
        run["navigationEndpoint"] = {
            "commandMetadata": {"webCommandMetadata": {"url": url, "apiUrl": BROWSE_API}},
            "browseEndpoint": {"canonicalBaseUrl": url}}
    return {"runs": [run]}


def content(text):
    return {"content": text}


def views_text(i):
    return "{:,} views".format(cat.views(i))


def age_text(i):
    return "%d days ago" % cat.days_ago(i)


def channel_runs(i):
    c = cat.channel_of(i)
    return runs(cat.channel_name(c), "/" + cat.channel_handle(c))


def watch_endpoint(i, index=None):
    endpoint = {"videoId": cat.video_id(i)}
    url = "/watch?v=" + cat.video_id(i)
    if index is not None:
        endpoint.update(playlistId=cat.PLAYLIST, index=index)
        url += "&list=" + cat.PLAYLIST + "&index=%d" % (index + 1)
    return {"commandMetadata": {"webCommandMetadata": {"url": url,
                                                       "webPageType": "WEB_PAGE_TYPE_WATCH"}},
            "watchEndpoint": endpoint}


def make_token(**values):
    """An opaque continuation token, escaped the way the site's own tokens are."""
    raw = json.dumps(values, sort_keys=True, separators=(",", ":")).encode("utf-8")
    return urllib.parse.quote(base64.urlsafe_b64encode(raw).decode("ascii"), safe="")


def read_token(token):
    try:
        raw = base64.urlsafe_b64decode(urllib.parse.unquote(token).encode("ascii"))
        values = json.loads(raw)
    except (ValueError, UnicodeError):
        return None
    return values if isinstance(values, dict) else None


def continuation_item(api, token, request):
    return {"continuationItemRenderer": {
        "trigger": "CONTINUATION_TRIGGER_ON_ITEM_SHOWN",
        "continuationEndpoint": {
            "commandMetadata": {"webCommandMetadata": {"sendPost": True, "apiUrl": api}},
            "continuationCommand": {"token": token, "request": request}}}}


def playlist_members():
    return [i for i in range(VIDEOS) if cat.in_playlist(i)]


def search_indices(query, number):
    # The same query always finds the same videos; another query mostly others.
    start = zlib.crc32(query.lower().encode("utf-8")) + (number - 1) * SEARCH_ROWS
    return [(start + k) % VIDEOS for k in range(SEARCH_ROWS)]


def channel_videos(c):
    return [i for i in range(VIDEOS) if cat.channel_of(i) == c]


def channel_id(c):
    return "UCdemo%018d" % c


def channel_by_id(channel):
    for c in range(cat.CHANNELS):
        if channel_id(c) == channel:
            return c
    return None


def channel_by_handle(handle):
    for c in range(cat.CHANNELS):
        if cat.channel_handle(c) == handle:
            return c
    return None


def script_json(data):
    # A "</script>" inside a string must not end the script: the site escapes "<" and ">".
    text = json.dumps(data, ensure_ascii=False, separators=(",", ":"))
    return text.replace("<", "\\u003c").replace(">", "\\u003e").replace("&", "\\u0026")


def html_page(head_title, data, original_url, player=None):
    client = {"hl": HL, "gl": GL, "clientName": "WEB", "clientVersion": CLIENT_VERSION,
              "platform": "DESKTOP", "originalUrl": original_url}
    config = {"INNERTUBE_API_VERSION": "v1", "INNERTUBE_CLIENT_NAME": "WEB",
              "INNERTUBE_CLIENT_VERSION": CLIENT_VERSION,
              "INNERTUBE_CONTEXT": {"client": client, "user": {"lockedSafetyMode": False}},
              "HL": HL, "GL": GL}
    scripts = ['<script nonce="demo">var ytcfg={d:function(){return window.yt&&yt.config_||'
               'ytcfg.data_||(ytcfg.data_={})},set:function(){}};</script>',
               '<script nonce="demo">(function() {window.ytplayer={}; ytcfg.set(%s); '
               'window.ytcfg.obfuscatedData_ = [];})();</script>' % script_json(config)]
    if player is not None:
        scripts.append('<script nonce="demo">var ytInitialPlayerResponse = %s;var meta = '
                       'document.createElement(\'meta\');</script>' % script_json(player))
    scripts.append('<script nonce="demo">var ytInitialData = %s;</script>' % script_json(data))
    return ('<!DOCTYPE html><html lang="%s" dir="ltr"><head><meta charset="utf-8">'
            '<title>%s</title>%s</head><body dir="ltr"><div id="content"></div>'
            '<script nonce="demo">if (window.ytcsi) {window.ytcsi.tick(\'pdr\', null, \'\');}'
            '</script></body></html>'
            % (HL, html.escape(head_title + " - YouTube"), "".join(scripts)))


def api_error(code, message):
    body = {"error": {"code": code, "message": message,
                      "status": "INVALID_ARGUMENT" if code == 400 else "NOT_FOUND"}}
    return code, JSON_TYPE, json.dumps(body)


class Pages:
    """Today's pages of one origin: answers to GETs of the pages and POSTs of their tokens."""

    def __init__(self, origin):
        self.origin = origin

    def thumbnails(self, i, sizes):
        return [{"url": "%s/vi/%s/%dx%d.png" % (self.origin, cat.video_id(i), w, h),
                 "width": w, "height": h} for w, h in sizes]

    def video_renderer(self, i):
        return {"videoRenderer": {
            "videoId": cat.video_id(i),
            "thumbnail": {"thumbnails": self.thumbnails(i, [(360, 202), (720, 404)])},
            "title": runs(cat.title(i)),
            "longBylineText": channel_runs(i),
            "publishedTimeText": simple(age_text(i)),
            "lengthText": simple(cat.duration(i)),
            "viewCountText": simple(views_text(i)),
            "navigationEndpoint": watch_endpoint(i),
            "ownerText": channel_runs(i),
            "shortBylineText": channel_runs(i),
            "detailedMetadataSnippets": [{"snippetText": runs(
                "An invented video about %s, served by the local demo site." % cat.topic(i))}],
        }}

    def lockup(self, i, metadata_rows, sizes):
        badge = {"thumbnailBadgeViewModel": {"text": cat.duration(i),
                                             "badgeStyle": "THUMBNAIL_OVERLAY_BADGE_STYLE_DEFAULT"}}
        return {"lockupViewModel": {
            "contentImage": {"thumbnailViewModel": {
                "image": {"sources": self.thumbnails(i, sizes)},
                "overlays": [{"thumbnailBottomOverlayViewModel": {"badges": [badge]}}]}},
            "metadata": {"lockupMetadataViewModel": {
                "title": content(cat.title(i)),
                "metadata": {"contentMetadataViewModel": {
                    "metadataRows": [{"metadataParts": [{"text": content(part)} for part in row]}
                                     for row in metadata_rows],
                    "delimiter": " \u2022 "}}}},
            "contentId": cat.video_id(i),
            "contentType": "LOCKUP_CONTENT_TYPE_VIDEO",
            "rendererContext": {"commandContext": {"onTap": {
                "innertubeCommand": watch_endpoint(i)}}},
        }}

    def playlist_lockup(self):
        members = playlist_members()
        first = members[0]
        badge = {"thumbnailBadgeViewModel": {"text": "%d videos" % len(members)}}
        image = {"thumbnailViewModel": {
            "image": {"sources": self.thumbnails(first, [(360, 202), (720, 404)])},
            "overlays": [{"thumbnailOverlayBadgeViewModel": {"thumbnailBadges": [badge]}}]}}
        return {"lockupViewModel": {
            "contentImage": {"collectionThumbnailViewModel": {"primaryThumbnail": image}},
            "metadata": {"lockupMetadataViewModel": {
                "title": content(cat.PLAYLIST_TITLE),
                "metadata": {"contentMetadataViewModel": {"metadataRows": [
                    {"metadataParts": [{"text": content(cat.channel_name(0))}]},
                    {"metadataParts": [{"text": content("View full playlist")}]}]}}}},
            "contentId": cat.PLAYLIST,
            "contentType": "LOCKUP_CONTENT_TYPE_PLAYLIST",
            "rendererContext": {"commandContext": {"onTap": {
                "innertubeCommand": watch_endpoint(first, 0)}}},
        }}

    # Search: the first page in HTML, the next ones as answers to the search endpoint.

    def search_rows(self, query, number):
        rows = [self.video_renderer(i) for i in search_indices(query, number)]
        if number == 1:
            # The site puts a playlist among the first results.
            rows[2] = self.playlist_lockup()
        items = [{"itemSectionRenderer": {"contents": rows}}]
        if number < SEARCH_PAGES:
            token = make_token(kind="search", q=query, page=number + 1)
            items.append(continuation_item(SEARCH_API, token, "CONTINUATION_REQUEST_TYPE_SEARCH"))
        return items

    def search_page(self, query):
        # The search box above the results holds the query, as on the site.
        searchbox = {"fusionSearchboxRenderer": {
            "searchEndpoint": {"searchEndpoint": {"query": query}}}}
        data = {"estimatedResults": str(SEARCH_ROWS * SEARCH_PAGES),
                "contents": {"twoColumnSearchResultsRenderer": {"primaryContents": {
                    "sectionListRenderer": {"contents": self.search_rows(query, 1)}}}},
                "topbar": {"desktopTopbarRenderer": {"searchbox": searchbox}}}
        address = self.origin + "/results?" + urllib.parse.urlencode({"search_query": query})
        return html_page(query or "Search", data, address)

    def search_more(self, query, number):
        return {"estimatedResults": str(SEARCH_ROWS * SEARCH_PAGES),
                "onResponseReceivedCommands": [{"appendContinuationItemsAction": {
                    "continuationItems": self.search_rows(query, number),
                    "targetId": "search-feed"}}]}

    # A channel's Videos tab: 30 rows in a grid, the rest by the browse endpoint.

    def channel_items(self, c, offset):
        videos = channel_videos(c)
        items = [{"richItemRenderer": {"content": self.lockup(
            i, [[views_text(i), age_text(i)]], GRID_SIZES)}}
            for i in videos[offset:offset + CHANNEL_ROWS]]
        if offset + CHANNEL_ROWS < len(videos):
            token = make_token(kind="channel", channel=c, offset=offset + CHANNEL_ROWS)
            items.append(continuation_item(BROWSE_API, token, "CONTINUATION_REQUEST_TYPE_BROWSE"))
        return items

    def channel_page(self, c):
        name, handle = cat.channel_name(c), cat.channel_handle(c)
        base = "/" + handle

        def tab(label, path, grid=None):
            renderer = {"title": label, "endpoint": {"commandMetadata": {
                "webCommandMetadata": {"url": base + path, "apiUrl": BROWSE_API}}}}
            if grid is not None:
                renderer.update(selected=True, content={"richGridRenderer": {
                    "contents": grid, "style": "RICH_GRID_STYLE_TAB"}})
            return {"tabRenderer": renderer}

        data = {"contents": {"twoColumnBrowseResultsRenderer": {"tabs": [
                    tab("Home", "/featured"), tab("Videos", "/videos", self.channel_items(c, 0)),
                    tab("Playlists", "/playlists")]}},
                "header": {"pageHeaderRenderer": {"pageTitle": name}},
                "metadata": {"channelMetadataRenderer": {
                    "title": name, "description": "An invented channel of the demo site.",
                    "externalId": channel_id(c),
                    "vanityChannelUrl": self.origin + base}}}
        return html_page(name, data, self.origin + base + "/videos")

    def channel_more(self, c, offset):
        return {"onResponseReceivedActions": [{"appendContinuationItemsAction": {
            "continuationItems": self.channel_items(c, offset),
            "targetId": "browse-feedUCdemo%018dvideos" % c}}]}

    # The playlist page: all its rows at once, as the site sends up to 100.

    def playlist_page(self):
        rows = []
        for index, i in enumerate(playlist_members()):
            rows.append({"playlistVideoRenderer": {
                "videoId": cat.video_id(i),
                "thumbnail": {"thumbnails": self.thumbnails(i, GRID_SIZES)},
                "title": runs(cat.title(i)),
                "index": simple(str(index + 1)),
                "shortBylineText": channel_runs(i),
                "lengthText": simple(cat.duration(i)),
                "navigationEndpoint": watch_endpoint(i, index),
                "lengthSeconds": str(cat.seconds(i)),
                "isPlayable": True,
                "videoInfo": {"runs": [{"text": views_text(i)}, {"text": " \u2022 "},
                                       {"text": age_text(i)}]},
            }})
        video_list = {"playlistVideoListRenderer": {"contents": rows,
                                                    "playlistId": cat.PLAYLIST}}
        data = {"contents": {"twoColumnBrowseResultsRenderer": {"tabs": [{"tabRenderer": {
                    "selected": True,
                    "content": {"sectionListRenderer": {"contents": [
                        {"itemSectionRenderer": {"contents": [video_list]}}]}}}}]}},
                "header": {"pageHeaderRenderer": {"pageTitle": cat.PLAYLIST_TITLE}},
                "metadata": {"playlistMetadataRenderer": {"title": cat.PLAYLIST_TITLE}}}
        return html_page(cat.PLAYLIST_TITLE, data,
                         self.origin + "/playlist?list=" + cat.PLAYLIST)

    # A watch page: the video, related videos and, in the playlist, its panel.

    def playlist_panel(self, current):
        members = playlist_members()
        entries = []
        for index, i in enumerate(members):
            entries.append({"playlistPanelVideoRenderer": {
                "title": simple(cat.title(i)),
                "longBylineText": channel_runs(i),
                "thumbnail": {"thumbnails": self.thumbnails(i, [(168, 94)])},
                "lengthText": simple(cat.duration(i)),
                "indexText": simple("\u25b6" if i == current else str(index + 1)),
                "selected": i == current,
                "navigationEndpoint": watch_endpoint(i, index),
                "videoId": cat.video_id(i),
                "shortBylineText": channel_runs(i),
            }})
        return {"playlist": {
            "title": cat.PLAYLIST_TITLE, "contents": entries,
            "currentIndex": members.index(current) if current in members else 0,
            "playlistId": cat.PLAYLIST, "ownerName": simple(cat.channel_name(0)),
            "isInfinite": False, "titleText": simple(cat.PLAYLIST_TITLE),
            "totalVideos": len(members)}}

    def watch_page(self, i, list_id):
        c = cat.channel_of(i)
        text = cat.description(i) + "\nIts related videos are invented too."
        primary = {"videoPrimaryInfoRenderer": {
            "title": runs(cat.title(i)),
            "viewCount": {"videoViewCountRenderer": {"viewCount": simple(views_text(i)),
                                                     "originalViewCount": "0"}},
            "dateText": simple("%d Mar 2026" % (1 + i % 28)),
            "relativeDateText": simple(age_text(i))}}
        secondary = {"videoSecondaryInfoRenderer": {
            "owner": {"videoOwnerRenderer": {
                "title": channel_runs(i),
                "navigationEndpoint": {"browseEndpoint": {
                    "browseId": channel_id(c), "canonicalBaseUrl": "/" + cat.channel_handle(c)}},
                "subscriberCountText": simple("%dk subscribers" % (c + 1))}},
            "attributedDescription": content(text)}}
        related = [self.lockup(r, [[cat.channel_name(cat.channel_of(r))],
                                   [views_text(r), age_text(r)]], [(168, 94), (336, 188)])
                   for r in [(i + k) % VIDEOS for k in range(1, 21)]]
        watch = {"results": {"results": {"contents": [primary, secondary,
                                                      self.comments_section(i)]}},
                 "secondaryResults": {"secondaryResults": {"results": related}}}
        if list_id == cat.PLAYLIST:
            watch["playlist"] = self.playlist_panel(i)
        data = {"contents": {"twoColumnWatchNextResults": watch},
                "currentVideoEndpoint": watch_endpoint(i)}
        player = {"playabilityStatus": {"status": "OK"}, "videoDetails": {
            "videoId": cat.video_id(i), "title": cat.title(i),
            "lengthSeconds": str(cat.seconds(i)), "author": cat.channel_name(c),
            "viewCount": str(cat.views(i)), "shortDescription": text}}
        return html_page(cat.title(i), data, self.origin + "/watch?v=" + cat.video_id(i), player)

    # A channel's feed: its 15 newest uploads, the newest an hour and a half ago, as the
    # site's Atom feed words them.
    def channel_feed(self, c):
        now = int(time.time())
        name = html.escape(cat.channel_name(c))
        entries = []
        for k, i in enumerate(channel_videos(c)[:15]):
            v = cat.video_id(i)
            when = time.strftime("%Y-%m-%dT%H:%M:%S+00:00", time.gmtime(now - (k + 1) * 5400))
            entries.append(
                "<entry><id>yt:video:%s</id><yt:videoId>%s</yt:videoId>"
                "<yt:channelId>%s</yt:channelId><title>%s</title>"
                "<link rel=\"alternate\" href=\"%s/watch?v=%s\"/>"
                "<author><name>%s</name><uri>%s/channel/%s</uri></author>"
                "<published>%s</published><updated>%s</updated>"
                "<media:group><media:title>%s</media:title>"
                "<media:thumbnail url=\"%s/vi/%s/480x360.png\" width=\"480\" height=\"360\"/>"
                "<media:description>%s</media:description><media:community>"
                "<media:statistics views=\"%d\"/></media:community></media:group></entry>"
                % (v, v, channel_id(c), html.escape(cat.title(i)), self.origin, v, name,
                   self.origin, channel_id(c), when, when, html.escape(cat.title(i)),
                   self.origin, v, html.escape(cat.description(i)), cat.views(i)))
        return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<feed xmlns:yt=\"http://www.youtube.com/xml/schemas/2015\""
                " xmlns:media=\"http://search.yahoo.com/mrss/\""
                " xmlns=\"http://www.w3.org/2005/Atom\">"
                "<yt:channelId>%s</yt:channelId><title>%s</title>"
                "<author><name>%s</name><uri>%s/channel/%s</uri></author>%s</feed>"
                % (channel_id(c), name, name, self.origin, channel_id(c), "".join(entries)))

    # Comments, as the "next" endpoint answers a POST of their token: the threads point by
    # key into the entity mutations that hold author, text, likes and marks.
    def comment(self, video, number, reply_of=None):
        cid = ("r%d-%d-%d" % (video, reply_of, number)) if reply_of is not None \
            else ("c%d-%d" % (video, number))
        key, toolbar = "ck-" + cid, "tk-" + cid
        replies = 0 if reply_of is not None or number % 5 else 3 + number % 4
        model = {"commentKey": key, "toolbarStateKey": toolbar, "commentId": cid}
        if reply_of is None and number == 0:
            model["pinnedText"] = "Pinned by " + cat.channel_name(cat.channel_of(video))
        payload = {"properties": {"commentId": cid, "publishedTime": "%d days ago" % (1 + number),
                                  "content": {"content": "Made-up comment %d on %s." % (
                                      number, cat.title(video)) if reply_of is None else
                                      "A reply, number %d." % number}},
                   "author": {"displayName": "@viewer%d" % ((video * 31 + number) % 97)},
                   "toolbar": {"likeCountNotliked": str(number * 3 % 50),
                               "replyCount": str(replies) if replies else ""}}
        heart = "TOOLBAR_HEART_STATE_HEARTED" if number % 4 == 1 else \
            "TOOLBAR_HEART_STATE_UNHEARTED"
        mutations = [{"entityKey": key, "payload": {"commentEntityPayload": payload}},
                     {"entityKey": toolbar,
                      "payload": {"engagementToolbarStateEntityPayload": {"heartState": heart}}}]
        if reply_of is not None:
            return {"commentViewModel": model}, mutations
        thread = {"commentViewModel": {"commentViewModel": model}}
        if replies:
            token = make_token(kind="replies", video=video, comment=number, count=replies)
            thread["replies"] = {"commentRepliesRenderer": {"contents": [
                continuation_item(NEXT_API, token, "CONTINUATION_REQUEST_TYPE_WATCH_NEXT")]}}
        return {"commentThreadRenderer": thread}, mutations

    def comments_answer(self, values):
        video, page, sort = int(values["video"]), int(values["page"]), values.get("sort", "top")
        items, mutations = [], []
        if page == 0:
            menu = [{"title": title, "serviceEndpoint": {"continuationCommand": {
                "token": make_token(kind="comments", video=video, page=0, sort=order)}}}
                for title, order in (("Top", "top"), ("Newest first", "newest"))]
            items.append({"commentsHeaderRenderer": {
                "countText": runs("%d Comments" % (COMMENT_PAGES * COMMENTS_PER_PAGE)),
                "sortMenu": {"sortFilterSubMenuRenderer": {"subMenuItems": menu}}}})
        numbers = range(page * COMMENTS_PER_PAGE, (page + 1) * COMMENTS_PER_PAGE)
        for number in (numbers if sort == "top" else reversed(numbers)):
            entry, more = self.comment(video, number)
            items.append(entry)
            mutations += more
        if page + 1 < COMMENT_PAGES:
            token = make_token(kind="comments", video=video, page=page + 1, sort=sort)
            items.append(continuation_item(NEXT_API, token,
                                           "CONTINUATION_REQUEST_TYPE_WATCH_NEXT"))
        action = ({"reloadContinuationItemsCommand": {"continuationItems": items}} if page == 0
                  else {"appendContinuationItemsAction": {"continuationItems": items}})
        return {"onResponseReceivedEndpoints": [action],
                "frameworkUpdates": {"entityBatchUpdate": {"mutations": mutations}}}

    def replies_answer(self, values):
        video, comment, count = int(values["video"]), int(values["comment"]), int(values["count"])
        items, mutations = [], []
        for number in range(count):
            entry, more = self.comment(video, number, reply_of=comment)
            items.append(entry)
            mutations += more
        return {"onResponseReceivedEndpoints": [
                    {"appendContinuationItemsAction": {"continuationItems": items}}],
                "frameworkUpdates": {"entityBatchUpdate": {"mutations": mutations}}}

    def comments_section(self, i):
        if i % 7 == 3:
            entries = [{"messageRenderer": {"text": runs("Comments are turned off.")}}]
        else:
            token = make_token(kind="comments", video=i, page=0, sort="top")
            entries = [continuation_item(NEXT_API, token, "CONTINUATION_REQUEST_TYPE_WATCH_NEXT")]
        return {"itemSectionRenderer": {"sectionIdentifier": "comment-item-section",
                                        "contents": entries}}

    def get(self, path, first):
        """(status, content type, body) for a page of today, or None for no such page."""
        if path == "/results":
            return 200, None, self.search_page(first("search_query") or first("q"))
        if path == "/watch":
            i = cat.video_index(first("v"), VIDEOS)
            if i is not None:
                return 200, None, self.watch_page(i, first("list"))
        if path == "/playlist" and first("list") == cat.PLAYLIST:
            return 200, None, self.playlist_page()
        if path == "/feeds/videos.xml":
            c = channel_by_id(first("channel_id"))
            if c is not None:
                return 200, "application/atom+xml", self.channel_feed(c)
            return 404, "text/html", "<html><body>Not found</body></html>"
        if path.startswith("/@"):
            handle, _, rest = path[1:].partition("/")
            c = channel_by_handle(handle)
            if c is not None and rest in ("", "videos"):
                return 200, None, self.channel_page(c)
        if path.startswith("/channel/"):
            channel, _, rest = path[len("/channel/"):].partition("/")
            c = channel_by_id(channel)
            if c is not None and rest in ("", "videos"):
                return 200, None, self.channel_page(c)
        return None

    def post(self, path, body):
        """The answer to a POST of a continuation token, as the site's endpoints give it."""
        try:
            request = json.loads(body)
            client = request["context"]["client"]
            token = request["continuation"]
        except (ValueError, KeyError, TypeError):
            return api_error(400, "Request contains an invalid argument.")
        if not client.get("clientName") or not client.get("clientVersion"):
            return api_error(400, "Request contains an invalid argument.")
        values = read_token(token) if isinstance(token, str) else None
        kind = values.get("kind") if values else None
        try:
            if path == SEARCH_API and kind == "search":
                number = int(values["page"])
                if 2 <= number <= SEARCH_PAGES:
                    return 200, JSON_TYPE, json.dumps(self.search_more(str(values["q"]), number))
            if path == NEXT_API and kind == "comments":
                if 0 <= int(values["video"]) < VIDEOS and 0 <= int(values["page"]) < COMMENT_PAGES:
                    return 200, JSON_TYPE, json.dumps(self.comments_answer(values))
            if path == NEXT_API and kind == "replies":
                if 0 <= int(values["video"]) < VIDEOS and 0 < int(values["count"]) <= 10:
                    return 200, JSON_TYPE, json.dumps(self.replies_answer(values))
            if path == BROWSE_API and kind == "channel":
                c, offset = int(values["channel"]), int(values["offset"])
                if 0 <= c < cat.CHANNELS and 0 < offset < len(channel_videos(c)):
                    return 200, JSON_TYPE, json.dumps(self.channel_more(c, offset))
        except (KeyError, TypeError, ValueError):
            pass
        return api_error(400, "Request contains an invalid argument.")

    def picture(self, path):
        """(video index, width, height) of a picture address /vi/ID/WxH.png, or None."""
        parts = path.split("/")
        if len(parts) != 4 or parts[1] != "vi" or not parts[3].endswith(".png"):
            return None
        i = cat.video_index(parts[2], VIDEOS)
        size = parts[3][:-4].split("x")
        if i is None or len(size) != 2 or not all(s.isdigit() for s in size):
            return None
        w, h = int(size[0]), int(size[1])
        return (i, w, h) if 0 < w <= 720 and 0 < h <= 404 else None
