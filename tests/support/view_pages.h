#pragma once
// Listing and watch pages for the result view tests, in the markup the scrapers cut up.
// Item i of a page has the watch code prefix + i and its thumbnail at /th/<prefix><i>.png.

#include <QByteArray>
#include <QList>
#include <QString>

namespace kivo::test {

struct PagerLink {
    QString caption;    // "1", "2", ... or an arrow label
    QString query;      // what follows "/results?", with "&" as in the address
    bool shown = false; // the page itself: a disabled button without a link, as the site wrote it
};

struct ListingContent {
    QString title;
    QString prefix;
    int count = 0;
    QList<PagerLink> pager;
    QString firstTitle; // title attribute of item 0, already entity-encoded; empty: "<prefix> 0"
};

struct PlaylistEntry {
    QString code; // full watch code, e.g. "pl0&list=PL1"
    QString title;
};

struct WatchContent {
    QString title; // entity-encoded text of the title element
    QString prefix;
    int related = 0;
    QString playlistTitle;
    QList<PlaylistEntry> playlist;
};

QByteArray ListingPage(const ListingContent& page, const QString& origin);
QByteArray WatchPage(const WatchContent& page, const QString& origin);

// Target of item i's thumbnail on the fixture site.
QString ThumbTarget(const QString& prefix, int i);
// A small picture of the given colour, PNG-encoded.
QByteArray PngBytes(Qt::GlobalColor color);

} // namespace kivo::test
