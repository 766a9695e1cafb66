/*
 * Keeps the uploads read from channel feeds in an SQLite database, with a few named integers
 * beside them. open() has to succeed first: until it sets ready_, readers answer empty or 0 and
 * writers return false. Store merges fresh feeds into rows, Rows and the counts read them back,
 * and FeedItem turns a row into a list item. Changes to rows run in a write transaction that is
 * committed whole or rolled back. A store has its own named Qt connection, looked up by name when
 * needed and tied by Qt to the thread that created it.
 */
#include "scrape/feed_store.h"

#include "model/statefile.h"

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <atomic>

namespace kivo {

namespace {

// Numbers the connections, since a second store using the same Qt connection name would replace
// the first one's connection.
std::atomic<int> next_connection{0};

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

std::string S(const QVariant& v) {
    return v.toString().toStdString();
}

// Run whenever a database is prepared, so each statement must do nothing when its object exists. A
// column added to a CREATE here does not reach existing databases; they need an ALTER, as Prepare
// does for duration. The columns take no NULL, so an unknown time is stored as 0 and an unknown
// view count as -1.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS rows ("
    " video_id TEXT PRIMARY KEY, channel_id TEXT NOT NULL, channel_name TEXT NOT NULL,"
    " title TEXT NOT NULL, thumb_url TEXT NOT NULL, published INTEGER NOT NULL,"
    " first_seen INTEGER NOT NULL, views INTEGER NOT NULL, is_short INTEGER NOT NULL,"
    " seen INTEGER NOT NULL DEFAULT 0, duration TEXT NOT NULL DEFAULT '')",
    "CREATE INDEX IF NOT EXISTS rows_by_time ON rows (published DESC)",
    "CREATE INDEX IF NOT EXISTS rows_by_channel ON rows (channel_id, published DESC)",
    "CREATE TABLE IF NOT EXISTS facts (name TEXT PRIMARY KEY, value INTEGER NOT NULL)",
};

// A write transaction that takes the write lock at once, waiting for another writer (the
// window and kivo-cli) as the busy timeout allows. A plain BEGIN would take it only at the
// first write, and a reader turning writer while another has written fails at once.
bool BeginWrite(QSqlDatabase& db) {
    QSqlQuery begin(db);
    return begin.exec("BEGIN IMMEDIATE");
}

// The largest unit that fits wins and the remainder is dropped. 45 days are 3888000 seconds: less
// than a year, but one whole month of 2592000, hence "1 month ago". Anything under 60 seconds is
// "just now".
std::string Ago(std::int64_t seconds) {
    struct Unit {
        std::int64_t length;
        const char* name;
    };
    static constexpr Unit kUnits[] = {{365 * 86400, "year"}, {30 * 86400, "month"},
                                      {7 * 86400, "week"},   {86400, "day"},
                                      {3600, "hour"},        {60, "minute"}};
    for (const Unit& u : kUnits) {
        if (seconds >= u.length) {
            const std::int64_t n = seconds / u.length;
            return std::to_string(n) + " " + u.name + (n == 1 ? "" : "s") + " ago";
        }
    }
    return "just now";
}

} // namespace

QString FeedDatabasePath() {
    return ConfigDir() + "feed.sqlite";
}

ytsrcblk FeedItem(const FeedRow& row, std::int64_t now) {
    ytsrcblk item;
    item.code = row.video_id;
    item.title = row.title;
    item.uploader = row.channel_name;
    item.thumb_url = row.thumb_url;
    item.duration = row.is_short ? "Short" : row.duration;
    // An unknown time leaves the age empty. A time ahead of now is raised to an age of 0 and reads
    // "just now".
    if (row.published > 0)
        item.meta_age = Ago(std::max<std::int64_t>(0, now - row.published));
    // A count of 0 is real and is shown; a negative one means unknown and leaves the text empty.
    if (row.views >= 0)
        item.meta_views = std::to_string(row.views) + (row.views == 1 ? " view" : " views");
    return item;
}

FeedStore::FeedStore(QString path)
    : path_(std::move(path)), connection_(QStringLiteral("kivo-feed-%1").arg(next_connection++)) {}

FeedStore::~FeedStore() {
    // The temporary handle is gone when this statement ends, as removeDatabase wants no handle
    // still in use.
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
}

bool FeedStore::Prepare() {
    // open() can come here twice, the second time after moving a bad file away. The registered
    // connection is then reused, as adding the name again would replace it.
    QSqlDatabase db = QSqlDatabase::contains(connection_)
                          ? QSqlDatabase::database(connection_, false)
                          : QSqlDatabase::addDatabase("QSQLITE", connection_);
    db.setDatabaseName(path_);
    // Another process (kivo-cli, a second window) may be writing: wait for it a while.
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
    if (!db.open()) {
        error_ = db.lastError().text().toStdString();
        return false;
    }
    QSqlQuery q(db);
    // A file that is no database, or a damaged one, fails here.
    if (!q.exec("PRAGMA quick_check") || !q.next() || q.value(0).toString() != "ok") {
        error_ = q.lastError().text().toStdString();
        db.close();
        return false;
    }
    // WAL lets readers go on while another connection writes. The result is not checked, since the
    // store also works in another journal mode.
    q.exec("PRAGMA journal_mode=WAL");
    for (const char* statement : kSchema) {
        if (!q.exec(statement)) {
            error_ = q.lastError().text().toStdString();
            db.close();
            return false;
        }
    }
    // Databases made before the lengths were kept get the column; their rows have none yet.
    bool has_duration = false;
    // Column 1 of a table_info row is the column's name.
    for (q.exec("PRAGMA table_info(rows)"); q.next();)
        has_duration = has_duration || q.value(1).toString() == "duration";
    if (!has_duration && !q.exec("ALTER TABLE rows ADD COLUMN duration TEXT NOT NULL DEFAULT ''")) {
        error_ = q.lastError().text().toStdString();
        db.close();
        return false;
    }
    return true;
}

// Ready means that the file could be used where it is or was newly made; Rebuilt means that the
// old one now lies at moved_to_ and the store starts empty. Failed does not set ready_.
FeedStore::Open FeedStore::open() {
    moved_to_.clear();
    if (Prepare()) {
        ready_ = true;
        return Open::Ready;
    }
    // With no file at the path the trouble lies elsewhere, such as in a missing folder, and
    // setting a file aside cannot help.
    if (!QFile::exists(path_))
        return Open::Failed;
    // It is a cache of the feeds: keep the old file for a look, and start anew.
    moved_to_ = path_ + ".unreadable-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    if (!QFile::rename(path_, moved_to_)) {
        moved_to_.clear();
        return Open::Failed;
    }
    // These side files belong to the database just renamed. Left here, SQLite could take them for
    // those of the new file of the same name.
    for (const char* side : {"-wal", "-shm"})
        QFile::remove(path_ + side);
    if (!Prepare())
        return Open::Failed;
    ready_ = true;
    return Open::Rebuilt;
}

// All feeds go in as one transaction: after the first failed statement ok holds back the others,
// and the whole batch is rolled back. The ids put in added count only when this returns true.
bool FeedStore::Store(const std::vector<ChannelFeed>& feeds, std::int64_t now,
                      std::vector<std::string>* added) {
    if (!ready_)
        return false;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!BeginWrite(db))
        return false;
    QSqlQuery known(db);
    known.prepare("SELECT 1 FROM rows WHERE video_id = ?");
    QSqlQuery insert(db);
    // A video already stored gets just its title, views, channel name and thumbnail renewed. Its
    // first_seen, seen and duration stay, so a refresh neither makes it new again nor loses its
    // mark or length.
    insert.prepare("INSERT INTO rows (video_id, channel_id, channel_name, title, thumb_url,"
                   " published, first_seen, views, is_short) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"
                   " ON CONFLICT (video_id) DO UPDATE SET title = excluded.title,"
                   " views = excluded.views, channel_name = excluded.channel_name,"
                   " thumb_url = excluded.thumb_url");
    QSqlQuery trim(db);
    // Keeps the kRowsPerChannel newest rows of a channel. The channel id is bound twice, for the
    // outer and the inner condition.
    trim.prepare("DELETE FROM rows WHERE channel_id = ? AND video_id NOT IN"
                 " (SELECT video_id FROM rows WHERE channel_id = ?"
                 " ORDER BY published DESC LIMIT ?)");
    bool ok = true;
    for (const ChannelFeed& feed : feeds) {
        for (const FeedEntry& e : feed.entries) {
            if (added) {
                // Asked before the insert, after which the id would be known in any case. A video
                // listed twice in one batch is added once, as the second lookup sees the first
                // insert.
                known.addBindValue(Q(e.video_id));
                ok = ok && known.exec();
                if (ok && !known.next())
                    added->push_back(e.video_id);
            }
            insert.addBindValue(Q(e.video_id));
            // The feed's own id and title come first; the entry's channel and author stand in
            // where those are empty.
            insert.addBindValue(Q(feed.channel_id.empty() ? e.channel_id : feed.channel_id));
            insert.addBindValue(Q(feed.title.empty() ? e.author : feed.title));
            insert.addBindValue(Q(e.title));
            insert.addBindValue(Q(e.thumb_url));
            insert.addBindValue(qint64(e.published));
            insert.addBindValue(qint64(now));
            insert.addBindValue(qint64(e.views));
            insert.addBindValue(e.is_short ? 1 : 0);
            ok = ok && insert.exec();
        }
        trim.addBindValue(Q(feed.channel_id));
        trim.addBindValue(Q(feed.channel_id));
        trim.addBindValue(kRowsPerChannel);
        ok = ok && trim.exec();
    }
    if (!ok) {
        error_ = insert.lastError().text().toStdString();
        db.rollback();
        return false;
    }
    return db.commit();
}

// The video id breaks ties between equal times, so successive pages neither repeat nor skip a row
// while the table stays unchanged. Offset 40 with limit 20 gives the 41st to the 60th row.
std::vector<FeedRow> FeedStore::Rows(int offset, int limit, bool hide_seen) const {
    std::vector<FeedRow> rows;
    if (!ready_)
        return rows;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("SELECT video_id, channel_id, channel_name, title, thumb_url,"
                             " published, first_seen, views, is_short, seen, duration FROM rows %1"
                             " ORDER BY published DESC, video_id LIMIT ? OFFSET ?")
                  .arg(hide_seen ? "WHERE seen = 0" : ""));
    q.addBindValue(limit);
    q.addBindValue(offset);
    if (!q.exec())
        return rows;
    // The values follow both the SELECT list and the member order of FeedRow, so the three must
    // change together.
    while (q.next())
        rows.push_back({S(q.value(0)), S(q.value(1)), S(q.value(2)), S(q.value(3)), S(q.value(4)),
                        q.value(5).toLongLong(), q.value(6).toLongLong(), q.value(7).toLongLong(),
                        q.value(8).toInt() != 0, q.value(9).toInt() != 0, S(q.value(10))});
    return rows;
}

// With the same hide_seen as Rows, this is the total that its pages run through. A failed query
// gives 0 as well.
int FeedStore::Count(bool hide_seen) const {
    if (!ready_)
        return 0;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(hide_seen ? "SELECT COUNT(*) FROM rows WHERE seen = 0"
                          : "SELECT COUNT(*) FROM rows") ||
        !q.next())
        return 0;
    return q.value(0).toInt();
}

// Goes by when a row first entered the store, not by when it was published, so an old upload of a
// newly added channel counts too. The bound is exclusive: with since 1000, a row first seen at
// 1000 is left out and one at 1001 counts.
int FeedStore::CountNewSince(std::int64_t since) const {
    if (!ready_)
        return 0;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare("SELECT COUNT(*) FROM rows WHERE first_seen > ?");
    q.addBindValue(qint64(since));
    if (!q.exec() || !q.next())
        return 0;
    return q.value(0).toInt();
}

// The result of body decides between commit and rollback. Queries made inside body are destroyed
// before the commit, so no unfinished statement stands in its way. body must not call a method
// that begins a transaction itself, as SQLite does not nest them.
bool FeedStore::InTransaction(const std::function<bool(QSqlDatabase&)>& body) {
    if (!ready_)
        return false;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!BeginWrite(db))
        return false;
    if (!body(db)) {
        db.rollback();
        return false;
    }
    return db.commit();
}

// An id that is not in rows changes nothing and is no failure, and an empty list succeeds.
bool FeedStore::MarkSeen(const std::vector<std::string>& video_ids) {
    return InTransaction([&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare("UPDATE rows SET seen = 1 WHERE video_id = ?");
        bool ok = true;
        for (const std::string& id : video_ids) {
            q.addBindValue(Q(id));
            ok = ok && q.exec();
        }
        return ok;
    });
}

// The ids go through a temporary table, so their number is not bound by SQLite's limit on
// parameters in one statement. An empty list deletes every row.
bool FeedStore::KeepOnly(const std::vector<std::string>& channel_ids) {
    return InTransaction([&](QSqlDatabase& db) {
        QSqlQuery q(db);
        // The temporary table lives as long as the connection, so the ids of an earlier call have
        // to be cleared first.
        bool ok = q.exec("CREATE TEMP TABLE IF NOT EXISTS keep (id TEXT PRIMARY KEY)") &&
                  q.exec("DELETE FROM keep");
        QSqlQuery add(db);
        // Without OR IGNORE, a channel id given twice would break the primary key and roll
        // everything back.
        add.prepare("INSERT OR IGNORE INTO keep (id) VALUES (?)");
        for (const std::string& id : channel_ids) {
            add.addBindValue(Q(id));
            ok = ok && add.exec();
        }
        return ok && q.exec("DELETE FROM rows WHERE channel_id NOT IN (SELECT id FROM keep)");
    });
}

bool FeedStore::SetDurations(const std::vector<std::pair<std::string, std::string>>& durations) {
    return InTransaction([&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare("UPDATE rows SET duration = ? WHERE video_id = ?");
        bool ok = true;
        for (const auto& [id, duration] : durations) {
            // The pair holds the id first, but the statement names the duration first, and values
            // bind by position.
            q.addBindValue(Q(duration));
            q.addBindValue(Q(id));
            ok = ok && q.exec();
        }
        return ok;
    });
}

// A fact never set, a failed query and a store that is not ready all give 0.
std::int64_t FeedStore::Fact(const char* name) const {
    if (!ready_)
        return 0;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare("SELECT value FROM facts WHERE name = ?");
    q.addBindValue(QString::fromLatin1(name));
    if (!q.exec() || !q.next())
        return 0;
    return q.value(0).toLongLong();
}

// A single statement is atomic by itself, so no transaction is opened around it. The conflict
// clause makes the first and later settings of a name the same call.
bool FeedStore::SetFact(const char* name, std::int64_t value) {
    if (!ready_)
        return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare("INSERT INTO facts (name, value) VALUES (?, ?)"
              " ON CONFLICT (name) DO UPDATE SET value = excluded.value");
    q.addBindValue(QString::fromLatin1(name));
    q.addBindValue(qint64(value));
    return q.exec();
}

// Kept in the database, the time outlasts the process and reaches others that use the same file.
std::int64_t FeedStore::RefusedUntil() const {
    return Fact("refused_until");
}

bool FeedStore::SetRefusedUntil(std::int64_t until) {
    return SetFact("refused_until", until);
}

std::int64_t FeedStore::LastLooked() const {
    return Fact("last_looked");
}

bool FeedStore::SetLastLooked(std::int64_t when) {
    return SetFact("last_looked", when);
}

} // namespace kivo
