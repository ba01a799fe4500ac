/*
 * Keeps analytics events in an SQLite table so that they outlast the process until an uploader
 * removes them. Open prepares one connection with its statements, and the other methods reuse
 * these, so each use must end with a reset before the next. Add stores an event under an insert
 * id, Peek reads the oldest without taking them out, and Remove deletes by row number, so an event
 * stays queued if the process stops between Peek and Remove.
 */
#include "engine/platform/sdk/AnalyticsOutbox.h"

#include "engine/storage/SqliteMemory.h"

#include <sqlite3.h>

#include <chrono>

namespace engine::detail {

struct OutboxConnection {
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* name = nullptr;
    sqlite3_stmt* peek = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* count = nullptr;
    std::string created; // the table's creation time in ms, part of every insert id

    // Statements go before the connection they belong to. Open may give up halfway, and both
    // SQLite calls accept the null pointers that are then left.
    ~OutboxConnection() {
        for (sqlite3_stmt* s : {begin, commit, rollback, insert, name, peek, remove, count})
            sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }
    std::string Message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

} // namespace engine::detail

namespace engine::sdk {

namespace {

// The game's store may hold the file's write lock for a moment while it saves.
constexpr int BusyTimeoutMs = 5000;

// Returns the step's own code and leaves the statement ready for reuse. Clearing the bindings
// matters because text is bound as SQLITE_STATIC: the statement must not keep a pointer to the
// caller's buffer.
int Run(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

} // namespace

std::unique_ptr<AnalyticsOutbox> AnalyticsOutbox::Open(const std::string& path, std::string& error) {
    (void)engine::detail::UseSqliteRecycler(); // SQLite's blocks recycled, as for the store
    auto c = std::make_unique<detail::OutboxConnection>();
    // NOMUTEX drops SQLite's lock on the connection, which is why one object must stay on one
    // thread.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &c->db, flags, nullptr) != SQLITE_OK) {
        error = "cannot open " + path + ": " + c->Message();
        return nullptr;
    }
    // Set before the setup below, which already writes and may have to wait for another
    // connection.
    sqlite3_busy_timeout(c->db, BusyTimeoutMs);
    // Only the first opening stores this time; later ones hit INSERT OR IGNORE and keep the old
    // value. AUTOINCREMENT likewise never hands out a deleted row's number again, so insert ids do
    // not repeat after Remove.
    const long long now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // WAL: a commit survives the process being killed the moment after; readers never block
    // the writer.
    const std::string setup =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS analytics_outbox(id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "insert_id TEXT UNIQUE, event TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS analytics_outbox_info(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "INSERT OR IGNORE INTO analytics_outbox_info(key, value) VALUES('created', '" +
        std::to_string(now) + "');";
    char* message = nullptr;
    if (sqlite3_exec(c->db, setup.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        error = "cannot set up the outbox in " + path + ": " + (message ? message : c->Message());
        sqlite3_free(message);
        return nullptr;
    }
    // BEGIN IMMEDIATE takes the write lock at once, so waiting for another writer happens at the
    // start of a transaction and not in its middle.
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&c->begin, "BEGIN IMMEDIATE"},
        {&c->commit, "COMMIT"},
        {&c->rollback, "ROLLBACK"},
        {&c->insert, "INSERT INTO analytics_outbox(event) VALUES(?1)"},
        {&c->name, "UPDATE analytics_outbox SET insert_id = ?1 || id WHERE id = ?2"},
        {&c->peek, "SELECT id, insert_id, event FROM analytics_outbox ORDER BY id LIMIT ?1"},
        {&c->remove, "DELETE FROM analytics_outbox WHERE id = ?1"},
        {&c->count, "SELECT count(*) FROM analytics_outbox"},
    };
    for (const auto& [stmt, sql] : statements)
        if (sqlite3_prepare_v3(c->db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
            error = "cannot prepare the outbox's statements: " + c->Message();
            return nullptr;
        }
    sqlite3_stmt* created = nullptr;
    if (sqlite3_prepare_v2(c->db, "SELECT value FROM analytics_outbox_info WHERE key = 'created'", -1, &created,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(created) == SQLITE_ROW)
        c->created = reinterpret_cast<const char*>(sqlite3_column_text(created, 0));
    sqlite3_finalize(created);
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<AnalyticsOutbox>(new AnalyticsOutbox(std::move(c)));
}

AnalyticsOutbox::AnalyticsOutbox(std::unique_ptr<detail::OutboxConnection> c) : _c(std::move(c)) {}
// Defined here because the header only declares OutboxConnection, and deleting it needs the full
// type.
AnalyticsOutbox::~AnalyticsOutbox() = default;

// With prefix "dev", creation time 1000 and row 7, the insert id becomes "dev-1000-7".
void AnalyticsOutbox::SetIdPrefix(std::string_view idPrefix) {
    _idPrefix = std::string(idPrefix) + "-" + _c->created + "-";
}

// Works in two steps, since the id contains the row number, known only after the insert. The
// shared transaction keeps other connections from seeing a row without its insert id.
bool AnalyticsOutbox::Add(std::string_view eventJson, std::string& error) {
    detail::OutboxConnection& c = *_c;
    auto fail = [&](const char* step) {
        // The message is copied first, as the rollback would replace it. Autocommit is on when no
        // transaction is open, either because BEGIN failed or because SQLite already rolled back.
        error = std::string(step) + ": " + c.Message();
        if (!sqlite3_get_autocommit(c.db)) Run(c.rollback);
        return false;
    };
    if (Run(c.begin) != SQLITE_DONE) return fail("begin");
    sqlite3_bind_text64(c.insert, 1, eventJson.data(), eventJson.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (Run(c.insert) != SQLITE_DONE) return fail("insert");
    const sqlite3_int64 id = sqlite3_last_insert_rowid(c.db);
    if (_idPrefix.empty()) SetIdPrefix("");
    sqlite3_bind_text64(c.name, 1, _idPrefix.data(), _idPrefix.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int64(c.name, 2, id);
    if (Run(c.name) != SQLITE_DONE) return fail("name");
    if (Run(c.commit) != SQLITE_DONE) return fail("commit");
    return true;
}

bool AnalyticsOutbox::Peek(std::size_t maxEvents, std::size_t maxBytes, std::vector<OutboxEvent>& out,
                           std::string& error) {
    out.clear();
    detail::OutboxConnection& c = *_c;
    sqlite3_bind_int64(c.peek, 1, static_cast<sqlite3_int64>(maxEvents));
    std::size_t bytes = 0;
    int rc;
    while ((rc = sqlite3_step(c.peek)) == SQLITE_ROW) {
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(c.peek, 2));
        // With maxBytes 100 and events of 60, 30 and 20 bytes, the first two are taken (90) and
        // the third would make 110. A first event of 500 bytes is still returned, so an oversized
        // one cannot block the queue.
        if (!out.empty() && bytes + size > maxBytes) break;
        bytes += size;
        OutboxEvent& e = out.emplace_back();
        e.id = sqlite3_column_int64(c.peek, 0);
        const auto* insertId = reinterpret_cast<const char*>(sqlite3_column_text(c.peek, 1));
        e.insertId = insertId ? insertId : "";
        e.json.assign(reinterpret_cast<const char*>(sqlite3_column_text(c.peek, 2)), size);
    }
    // SQLITE_ROW here means the byte limit ended the loop, which is a success like SQLITE_DONE. On
    // failure `out` may hold the events read before the error.
    const bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    if (!ok) error = "read: " + c.Message();
    // Ends the read that a loop left early would otherwise hold open.
    sqlite3_reset(c.peek);
    sqlite3_clear_bindings(c.peek);
    return ok;
}

bool AnalyticsOutbox::Remove(std::span<const std::int64_t> ids, std::string& error) {
    detail::OutboxConnection& c = *_c;
    auto fail = [&](const char* step) {
        error = std::string(step) + ": " + c.Message();
        if (!sqlite3_get_autocommit(c.db)) Run(c.rollback);
        return false;
    };
    if (ids.empty()) return true;
    if (Run(c.begin) != SQLITE_DONE) return fail("begin");
    // An id without a row deletes nothing and still counts as done, so repeating a removal is
    // harmless. A failure restores the rows already deleted in this call.
    for (const std::int64_t id : ids) {
        sqlite3_bind_int64(c.remove, 1, id);
        if (Run(c.remove) != SQLITE_DONE) return fail("delete");
    }
    if (Run(c.commit) != SQLITE_DONE) return fail("commit");
    return true;
}

std::int64_t AnalyticsOutbox::Count() {
    const int rc = sqlite3_step(_c->count);
    const std::int64_t n = rc == SQLITE_ROW ? sqlite3_column_int64(_c->count, 0) : -1;
    sqlite3_reset(_c->count);
    return n;
}

} // namespace engine::sdk
