/*
 * Keeps typed key/value pairs in memory and persists them to an SQLite table named prefs. Opening
 * checks the file's integrity and layout, then loads the rows into a map. Getters read that map;
 * setters and deletes change it and queue the touched entries in a dirty list, without running
 * SQL. Save replays that list in one transaction and clears the pending state only after the
 * commit, so a failed save can be repeated in full. A file judged unreadable is renamed and
 * replaced by a fresh one, while single bad rows go to a side table.
 */
#include "engine/storage/KeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/storage/FloatConversion.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SqliteMemory.h"
#include "engine/storage/WalCheckpointer.h"

#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

namespace engine {

namespace {

// A writer in another process (a tool, a second instance) may hold the lock briefly.
constexpr int BusyTimeoutMs = 1000;

// The value column has no declared type, so SQLite keeps the storage class each value was bound
// with. LoadRows relies on this when it compares the stored type with the kind text.
constexpr const char* CreateTableSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, "
    "kind TEXT NOT NULL CHECK(kind IN ('int','float','string')), value NOT NULL)";
// A macro rather than a constant, so that it can be joined with the neighbouring SQL and log
// literals.
#define UNREADABLE_TABLE "prefs_unreadable"
// An existing key gets both kind and value replaced, so a key saved as an int and later set to a
// string leaves no stale kind behind.
constexpr const char* UpsertSql =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// SQLite turns a NaN double into NULL, which the NOT NULL column refuses (and one refused row
// would fail every later save), so NaN is stored as this text and read back as NaN.
constexpr std::string_view NanText = "NaN";

// Unreadable lets Open move the file aside and start afresh. Failed leaves the file where it is,
// because the cause (a lock, permissions, memory) says nothing about its contents.
enum class OpenStatus { Ready, Unreadable, Failed };

// The low byte holds the primary code, and extended codes add detail above it: SQLITE_CORRUPT_VTAB
// is 267, and 267 & 0xff gives 11, which is SQLITE_CORRUPT.
bool MeansUnreadable(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The texts must match the kinds listed in the table's CHECK and those compared in LoadRows; a
// name that differs would make the row unreadable at the next open.
const char* KindText(PrefKind kind) {
    switch (kind) {
    case PrefKind::Int:
        return "int";
    case PrefKind::Float:
        return "float";
    case PrefKind::String:
        return "string";
    }
    return "int";
}

// Gives local time as text such as 20240131-090507, 15 characters plus the terminator, which fits
// the buffer. It has no characters that are awkward in a file name, and it sorts by time.
std::string TimestampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Uses the non-throwing overload; a path that cannot be examined counts as absent.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Connection: the database handle and the statements every save reuses.

struct detail::StoreConnection {
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* clear = nullptr;
    bool wal = false; // the file keeps a write-ahead log

    // Works on a half-built connection too, since finalizing or closing a null handle does
    // nothing. The early returns of OpenConnection depend on that. Statements go first, because
    // sqlite3_close_v2 would otherwise keep the database open until the last of them is finalized.
    ~StoreConnection() {
        for (sqlite3_stmt* s : {begin, commit, rollback, upsert, remove, clear})
            sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }
    // sqlite3_open_v2 leaves the handle null only when it cannot allocate it, hence the fixed
    // text. Read the message before running another statement on the connection, which may replace
    // it.
    std::string Message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

namespace {

using Connection = detail::StoreConnection;

// Runs a statement that returns at most one text row; `firstColumn` gets that row's text.
int QueryText(sqlite3* db, const char* sql, std::string* firstColumn) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        if (firstColumn) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            firstColumn->assign(text ? text : "");
        }
        // Steps through to the end, so that an error after the first row is still reported and the
        // statement completes. quick_check can return several rows; only the first is kept as
        // text.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
    }
    sqlite3_finalize(stmt);
    // Callers compare with SQLITE_OK, so normal completion is translated to it, and a query
    // without rows also counts as success with `firstColumn` unchanged.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Meant for codes that are already known to be errors: SQLITE_OK would come out as Failed.
OpenStatus Classify(int rc) {
    return MeansUnreadable(rc) ? OpenStatus::Unreadable : OpenStatus::Failed;
}

// Checks that `prefs` has the store's layout. Other tables in the file are left alone.
OpenStatus CheckLayout(sqlite3* db, bool& hasTable, std::string& reason) {
    hasTable = false;
    sqlite3_stmt* stmt = nullptr;
    int rc =
        sqlite3_prepare_v2(db, "SELECT name, pk, upper(type) FROM pragma_table_info('prefs')", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        return Classify(rc);
    }
    struct Column {
        std::string name;
        int pk = 0;
        std::string type;
    };
    std::vector<Column> columns;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        columns.push_back({name ? name : "", sqlite3_column_int(stmt, 1), type ? type : ""});
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db);
        return Classify(rc);
    }
    // No columns means no prefs table. A database with no objects at all is new and may be used;
    // one that holds other objects belongs to something else, so it is reported as Unreadable
    // instead of gaining a table.
    if (columns.empty()) {
        std::string objects;
        rc = QueryText(db, "SELECT count(*) FROM sqlite_schema", &objects);
        if (rc != SQLITE_OK) {
            reason = sqlite3_errmsg(db);
            return Classify(rc);
        }
        if (objects != "0") {
            reason = "the database has no prefs table";
            return OpenStatus::Unreadable;
        }
        return OpenStatus::Ready;
    }
    // pk is the column's 1-based position in the primary key and 0 outside it, so key must come
    // first in it. A prefs table with a fourth column, or with kind and value swapped, is
    // rejected.
    const bool expected = columns.size() == 3 && columns[0].name == "key" && columns[0].pk == 1 &&
                          columns[1].name == "kind" && columns[2].name == "value";
    if (!expected) {
        reason = "the prefs table has another layout";
        return OpenStatus::Unreadable;
    }
    // The right names with other types would refuse every save (an INTEGER PRIMARY KEY takes
    // no text key): such a table is as foreign as one of another layout.
    if (columns[0].type != "TEXT" || columns[1].type != "TEXT") {
        reason = "the prefs table has other column types (key " + columns[0].type + ", kind " + columns[1].type + ")";
        return OpenStatus::Unreadable;
    }
    hasTable = true;
    return OpenStatus::Ready;
}

// Steps run from harmless to changing: open, check, then set the journal mode, create the table
// and prepare statements. `out` is set only on success; on an early return the local connection
// closes itself and `reason` tells why.
OpenStatus OpenConnection(const std::string& path, bool inMemory, std::unique_ptr<Connection>& out,
                          std::string& reason) {
    (void)detail::UseSqliteRecycler(); // before SQLite's first use; a no-op after
    auto c = std::make_unique<Connection>();
    // NOMUTEX turns off SQLite's own locking on this connection, so it must not be used by two
    // threads at the same time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(inMemory ? ":memory:" : path.c_str(), &c->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        reason = c->Message();
        return Classify(rc);
    }
    // From here on result codes can carry extra bits above the low byte, so compare them through
    // MeansUnreadable and not directly with a primary error code.
    sqlite3_extended_result_codes(c->db, 1);
    sqlite3_busy_timeout(c->db, BusyTimeoutMs);

    // The first statement reads the file header, so this is where a file that is not a
    // database shows itself. The file is judged before anything changes it.
    std::string check;
    rc = QueryText(c->db, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) {
        reason = c->Message();
        return Classify(rc);
    }
    if (check != "ok") {
        reason = "integrity check failed: " + check;
        return OpenStatus::Unreadable;
    }
    bool hasTable = false;
    OpenStatus status = CheckLayout(c->db, hasTable, reason);
    if (status != OpenStatus::Ready) return status;
    // SQLite may open a write-protected file read-only even though read-write was asked for.
    // Stopping here reports it at open instead of at the first save, and as Failed, so the file is
    // not moved.
    if (!inMemory && sqlite3_db_readonly(c->db, "main") == 1) {
        reason = "the file is read-only";
        return OpenStatus::Failed;
    }
    std::string mode;
    rc = QueryText(c->db, "PRAGMA journal_mode=WAL", &mode);
    if (rc == SQLITE_OK) rc = QueryText(c->db, "PRAGMA synchronous=NORMAL", nullptr);
    // The table's kind check stays in the file for every other writer; this connection only
    // writes the three kinds' own names, and checking them builds a temporary table (heap
    // memory) on every write of every save.
    if (rc == SQLITE_OK) rc = QueryText(c->db, "PRAGMA ignore_check_constraints=ON", nullptr);
    if (rc != SQLITE_OK) {
        reason = c->Message();
        return Classify(rc);
    }
    c->wal = !inMemory && mode == "wal";
    if (!inMemory && mode != "wal")
        Log::Warning("Store \"" + path + "\": write-ahead journal unavailable, using \"" + mode + "\"");
    if (!hasTable && (rc = sqlite3_exec(c->db, CreateTableSql, nullptr, nullptr, nullptr)) != SQLITE_OK) {
        reason = c->Message();
        return Classify(rc);
    }

    // Prepared after the table exists, since preparing a statement that names a missing table
    // fails. BEGIN IMMEDIATE takes the write lock at once, so a competing writer is met before any
    // row is written.
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&c->begin, "BEGIN IMMEDIATE"},
        {&c->commit, "COMMIT"},
        {&c->rollback, "ROLLBACK"},
        {&c->upsert, UpsertSql},
        {&c->remove, "DELETE FROM prefs WHERE key = ?1"},
        {&c->clear, "DELETE FROM prefs"},
    };
    for (const auto& [stmt, sql] : statements) {
        // The persistent flag tells SQLite that these statements will live long, so it does not
        // take their memory from its small pool for short-lived objects.
        rc = sqlite3_prepare_v3(c->db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) {
            reason = c->Message();
            return Classify(rc);
        }
    }
    out = std::move(c);
    return OpenStatus::Ready;
}

// Moves the file and its journal companions to a name that says when; false if it could not.
bool MoveAside(const std::string& path, std::string& aside) {
    const std::string base = path + ".corrupt-" + TimestampNow();
    aside = base;
    // The -wal name is tested too, because a rename would replace a log left over from an earlier
    // move.
    for (int n = 1; Exists(aside) || Exists(aside + "-wal"); ++n)
        aside = base + "-" + std::to_string(n);
    std::error_code ec;
    // The main file goes first: if this rename fails, nothing has been touched and the caller can
    // truthfully say that the file is left as it is.
    std::filesystem::rename(path, aside, ec);
    if (ec) return false;
    // The companions take the same new base name, so SQLite still finds the log that belongs to
    // the moved file and the changes in it are not separated from it.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (!Exists(path + suffix)) continue;
        std::filesystem::rename(path + suffix, aside + suffix, ec);
        // A stale journal left beside a fresh file would be replayed into it.
        if (ec) std::filesystem::remove(path + suffix, ec);
    }
    return true;
}

} // namespace

namespace {

// The text stays alive until the statement has run; lengths past SQLite's limit fail here.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Returns the step's own code; success for these statements is SQLITE_DONE, not SQLITE_OK. The
// reset makes the statement reusable, and clearing the bindings drops pointers to text that the
// caller may change or free afterwards.
int Run(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Opening

KeyValueStore::KeyValueStore(std::string path, std::unique_ptr<Connection> connection)
    : _path(std::move(path)), _db(std::move(connection)) {}

// Unbinding first keeps PlayerPrefs from holding a pointer to a destroyed store. The hook is taken
// off while the checkpointer still exists, and the checkpointer is gone before `_db` closes the
// connection.
KeyValueStore::~KeyValueStore() {
    if (PlayerPrefs::BoundStore() == this) PlayerPrefs::Bind(nullptr);
    if (_checkpointer) {
        detail::WalCheckpointer::Unhook(_db->db);
        _checkpointer.reset();
    }
    // Closing the store's connection, the file's last, copies what is left of the log.
}

// Needs neither LoadRows nor StartCheckpoints: the database starts empty and has no log file.
// Returns null on failure.
std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
    std::unique_ptr<Connection> c;
    std::string reason;
    if (OpenConnection({}, true, c, reason) != OpenStatus::Ready) {
        Log::Error("Could not create an in-memory store: " + reason);
        return nullptr;
    }
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(":memory:", std::move(c)));
}

// Returns null after logging the reason, or a store that is loaded and ready. The parent folder is
// created when missing; a bare file name has no parent and skips that step.
std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& path) {
    if (path.empty()) {
        Log::Error("Could not open the store: no path given");
        return nullptr;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::Error("Could not open the store \"" + path + "\": cannot create its folder: " + ec.message());
        return nullptr;
    }

    // The second pass exists only for the fresh file after a move. A corrupt prefs.db gives
    // Unreadable in pass 0, is renamed, and pass 1 creates a new one; if that fails as well, the
    // loop gives up instead of moving files again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::unique_ptr<Connection> c;
        std::string reason;
        OpenStatus status = OpenConnection(path, false, c, reason);
        std::unique_ptr<KeyValueStore> store;
        if (status == OpenStatus::Ready) {
            store.reset(new KeyValueStore(path, std::move(c)));
            // Loading can still meet damage, so its result goes through the same classification.
            // The partly loaded store is then thrown away.
            const int rc = store->LoadRows(reason);
            if (rc != SQLITE_OK) status = Classify(rc);
        }
        if (status == OpenStatus::Ready) {
            store->StartCheckpoints();
            return store;
        }
        store.reset(); // closes the file before it is moved
        c.reset();
        // A Failed file is never moved: one that is merely locked by another process would
        // otherwise lose its place to an empty store.
        if (status == OpenStatus::Failed || attempt == 1) {
            Log::Error("Could not open the store \"" + path + "\": " + reason);
            return nullptr;
        }
        std::string aside;
        if (!MoveAside(path, aside)) {
            Log::Error("The store \"" + path + "\" is not readable (" + reason +
                       ") and could not be moved aside; it is left as it is");
            return nullptr;
        }
        Log::Warning("The store \"" + path + "\" is not readable (" + reason + "); moved it to \"" + aside +
                     "\" and started a fresh store");
    }
    return nullptr;
}

// Without a worker the connection keeps checkpointing by itself, on the saving thread.
void KeyValueStore::StartCheckpoints() {
    // Covers in-memory stores and files for which SQLite refused the write-ahead log.
    if (!_db->wal) return;
    std::string reason;
    _checkpointer = detail::WalCheckpointer::Start(_path, reason);
    if (!_checkpointer) {
        Log::Warning("Store \"" + _path + "\": no background checkpoints (" + reason +
                     "); saves checkpoint the log themselves");
        return;
    }
    _checkpointer->Hook(_db->db);
}

// Rows whose value does not fit their kind (written by some other tool) are moved to the
// table of unreadable values, so that a new value under the same key never replaces them.
int KeyValueStore::LoadRows(std::string& reason) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(_db->db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        reason = _db->Message();
        return rc;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The byte count keeps keys with embedded zero characters whole. It is asked for after the
        // text pointer, since fetching the text may convert the value and change its length.
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const std::string_view kind = kindText ? kindText : "";
        // Must be read before the value is fetched as text or blob: after a conversion SQLite no
        // longer defines what the column type reports.
        const int type = sqlite3_column_type(stmt, 2);

        Entry e;
        e.present = true;
        bool valid = false;
        if (kind == "int" && type == SQLITE_INTEGER) {
            // Read as 64 bits so that the range check sees the real number: 3000000000 exceeds the
            // int maximum of 2147483647 and makes the row unreadable instead of wrapping to a
            // negative value.
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            e.kind = PrefKind::Int;
            e.intValue = static_cast<int>(v);
            valid = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
        } else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            e.kind = PrefKind::Float;
            valid = detail::NarrowToFloat(sqlite3_column_double(stmt, 2), e.floatValue);
        } else if (kind == "float" && type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            e.kind = PrefKind::Float;
            // Save writes each NaN as the same text, so its sign and payload bits do not survive a
            // reload.
            e.floatValue = std::numeric_limits<float>::quiet_NaN();
            valid = text && NanText == text;
        } else if (kind == "string" && (type == SQLITE_TEXT || type == SQLITE_BLOB)) {
            const void* bytes = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, 2))
                                                    : sqlite3_column_blob(stmt, 2);
            e.kind = PrefKind::String;
            e.stringValue.assign(static_cast<const char*>(bytes ? bytes : ""),
                                 static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
            valid = true;
        }
        if (!valid) {
            const auto* raw = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            _unreadable.push_back({key, std::string(kind),
                                   std::string(raw ? raw : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)))});
            continue;
        }
        _entries.insert_or_assign(std::move(key), std::move(e));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        reason = _db->Message();
        return rc;
    }
    // `_count` covers present entries only. Touch and DeleteKey maintain it from here on; this
    // sets the starting value, as the loop bypassed them.
    _count = _entries.size();
    if (!_unreadable.empty()) KeepUnreadableAside();
    return SQLITE_OK;
}

// Copies and deletes the bad rows in one transaction, so that a row is never lost between the two
// tables. Problems are only logged; the store still opens, without those keys.
void KeyValueStore::KeepUnreadableAside() {
    sqlite3* db = _db->db;
    std::string failure;
    const auto exec = [&](const char* sql) {
        // The first failure is kept and turns later calls into no-ops, including the COMMIT below.
        // The final log text therefore names the original cause.
        if (failure.empty() && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            failure = sqlite3_errmsg(db);
    };
    exec("CREATE TABLE IF NOT EXISTS " UNREADABLE_TABLE "(key TEXT NOT NULL, kind TEXT, value, "
         "movedAt TEXT NOT NULL)");
    exec("BEGIN IMMEDIATE");
    sqlite3_stmt* move = nullptr;
    sqlite3_stmt* remove = nullptr;
    if (failure.empty() &&
        (sqlite3_prepare_v2(db,
                            "INSERT INTO " UNREADABLE_TABLE " SELECT key, kind, value, "
                            "strftime('%Y-%m-%dT%H:%M:%SZ', 'now') FROM prefs WHERE key = ?1",
                            -1, &move, nullptr) != SQLITE_OK ||
         sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &remove, nullptr) != SQLITE_OK))
        failure = sqlite3_errmsg(db);
    for (const UnreadableValue& u : _unreadable) {
        // Copy before delete: the INSERT reads the row from prefs, so with the order reversed it
        // would find nothing to keep.
        for (sqlite3_stmt* stmt : {move, remove}) {
            if (!failure.empty()) break;
            BindText(stmt, 1, u.key);
            if (Run(stmt) != SQLITE_DONE) failure = sqlite3_errmsg(db);
        }
    }
    sqlite3_finalize(move);
    sqlite3_finalize(remove);
    exec("COMMIT");
    // Autocommit is off only while a transaction is open. If BEGIN itself failed there is nothing
    // to roll back, and the test skips the call.
    if (!failure.empty() && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    for (const UnreadableValue& u : _unreadable) {
        const std::string what = "Store \"" + _path + "\": the value of key \"" + u.key + "\" is not a valid " + u.kind;
        if (failure.empty())
            Log::Warning(what + "; it is kept in the table " UNREADABLE_TABLE " and the key reads as absent");
        else
            Log::Warning(what + "; it is left in the file unread and could not be kept aside (" + failure +
                         "): a new value under the key would replace it");
    }
}

// ---------------------------------------------------------------------------------------------
// Reads and writes in memory

const KeyValueStore::Entry* KeyValueStore::Find(std::string_view key) const {
    auto it = _entries.find(key);
    return it != _entries.end() && it->second.present ? &it->second : nullptr;
}

// Makes the entry present and dirty; the caller then sets kind and value. Each entry is queued
// once: after DeleteKey("a") and SetInt("a", 1) the tombstone is revived, the count goes back up,
// and Save sees one queued node and upserts it. The queue holds element addresses, so the map type
// must keep its elements in place as it grows.
KeyValueStore::Entry& KeyValueStore::Touch(Map::iterator found, std::string_view key) {
    if (found == _entries.end()) found = _entries.try_emplace(std::string(key)).first;
    Entry& e = found->second;
    if (!e.present) {
        e.present = true;
        ++_count;
    }
    if (!e.dirty) {
        e.dirty = true;
        _dirty.push_back(&*found);
    }
    return e;
}

// There is no conversion between kinds: a key last set with SetInt gives GetFloat's default. The
// other typed getters work the same way.
int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    const Entry* e = Find(key);
    return e && e->kind == PrefKind::Int ? e->intValue : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const Entry* e = Find(key);
    return e && e->kind == PrefKind::Float ? e->floatValue : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Entry* e = Find(key);
    return e && e->kind == PrefKind::String ? e->stringValue : std::string(defaultValue);
}

// `kind` is left untouched when the key is absent.
bool KeyValueStore::TryGetKind(std::string_view key, PrefKind& kind) const {
    const Entry* e = Find(key);
    if (e) kind = e->kind;
    return e != nullptr;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

// Setting the value already held returns before Touch, so it causes no write at the next Save. The
// same number under another kind does count as a change.
void KeyValueStore::SetInt(std::string_view key, int value) {
    auto it = _entries.find(key);
    if (it != _entries.end() && it->second.present && it->second.kind == PrefKind::Int &&
        it->second.intValue == value)
        return;
    Entry& e = Touch(it, key);
    e.kind = PrefKind::Int;
    e.intValue = value;
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    auto it = _entries.find(key);
    // Compares bits, not values. NaN differs from itself under ==, so it would be rewritten on
    // every call, while 0.0 and -0.0 are equal under == and a change of sign would be dropped.
    if (it != _entries.end() && it->second.present && it->second.kind == PrefKind::Float &&
        std::bit_cast<std::uint32_t>(it->second.floatValue) == std::bit_cast<std::uint32_t>(value))
        return;
    Entry& e = Touch(it, key);
    e.kind = PrefKind::Float;
    e.floatValue = value;
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    auto it = _entries.find(key);
    if (it != _entries.end() && it->second.present && it->second.kind == PrefKind::String &&
        it->second.stringValue == value)
        return;
    Entry& e = Touch(it, key);
    e.kind = PrefKind::String;
    e.stringValue.assign(value.data(), value.size()); // keeps the buffer when it is big enough
}

void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = _entries.find(key);
    if (it == _entries.end() || !it->second.present) return;
    Entry& e = it->second;
    e.present = false; // kept as a tombstone until the row is deleted by Save
    --_count;
    // An entry already queued by a setter stays queued once; Save looks at `present` at that time
    // and deletes instead of upserting. For a key that never reached the file, the DELETE simply
    // matches no row.
    if (!e.dirty) {
        e.dirty = true;
        _dirty.push_back(&*it);
    }
}

// The queue has to be emptied together with the map, as it points into it. No tombstones are
// needed: the flag makes Save empty the whole table first, so DeleteAll followed by SetInt("a", 1)
// leaves just that row. Rows kept in the unreadable table are not affected.
void KeyValueStore::DeleteAll() {
    _dirty.clear();
    _entries.clear();
    _count = 0;
    _clearPending = true;
}

// ---------------------------------------------------------------------------------------------
// Save


StorageResult KeyValueStore::FailSave(const char* step) {
    // Composed before the rollback, which would replace the connection's error message.
    std::string reason = std::string(step) + ": " + _db->Message();
    // A failed BEGIN opened no transaction, and SQLite ends the transaction by itself after some
    // errors, such as a full disk. ROLLBACK is run only when one is still open.
    if (!sqlite3_get_autocommit(_db->db)) Run(_db->rollback);
    const std::string message =
        "Could not save the store \"" + _path + "\" (" + reason + "); the changes stay pending";
    // Only the first failure in a row is logged as an error, and only when no callback is set to
    // report it; repeats go to the info level.
    if (_failing || _onSaveFailed)
        Log::Info(message);
    else
        Log::Error(message);
    _failing = true;
    ++_failedSaves;
    _lastSaveError = reason;
    if (_onSaveFailed) _onSaveFailed(reason);
    // The reason is moved out last, after the stored copy and the callback have used it.
    return StorageResult::Fail(std::move(reason));
}

// Works in two phases: everything is written in one transaction, and the in-memory bookkeeping
// changes only after the commit succeeds. With nothing to save it returns Ok without touching the
// database.
StorageResult KeyValueStore::Save() {
    if (!HasUnsavedChanges()) return StorageResult::Ok();
    Connection& c = *_db;
    // If another process holds the write lock, this waits up to BusyTimeoutMs and then fails, with
    // no row written.
    if (Run(c.begin) != SQLITE_DONE) return FailSave("begin");
    // Has to come before the entries: those in the queue were set after DeleteAll, and clearing
    // later would wipe them.
    if (_clearPending && Run(c.clear) != SQLITE_DONE) return FailSave("delete all");

    for (const Map::value_type* node : _dirty) {
        const std::string& key = node->first;
        const Entry& e = node->second;
        sqlite3_stmt* stmt = e.present ? c.upsert : c.remove;
        int rc = BindText(stmt, 1, key);
        // The delete statement has only the key parameter, so kind and value are bound for upserts
        // alone.
        if (e.present && rc == SQLITE_OK) {
            rc = sqlite3_bind_text(stmt, 2, KindText(e.kind), -1, SQLITE_STATIC);
            if (rc == SQLITE_OK) {
                switch (e.kind) {
                case PrefKind::Int:
                    rc = sqlite3_bind_int(stmt, 3, e.intValue);
                    break;
                case PrefKind::Float:
                    rc = std::isnan(e.floatValue) ? BindText(stmt, 3, NanText)
                                                  : sqlite3_bind_double(stmt, 3, e.floatValue); // exact
                    break;
                case PrefKind::String:
                    rc = BindText(stmt, 3, e.stringValue);
                    break;
                }
            }
        }
        if (rc != SQLITE_OK) {
            // Run normally clears the bindings, but it is not reached here, and the statement
            // would keep pointers into the entry's strings.
            sqlite3_clear_bindings(stmt);
            return FailSave("write");
        }
        if (Run(stmt) != SQLITE_DONE) return FailSave(e.present ? "write" : "delete");
    }
    if (Run(c.commit) != SQLITE_DONE) return FailSave("commit");

    // The flag is reset before the erase, because `node` points into the element that the erase
    // destroys. Tombstones can go now that their rows are deleted.
    for (Map::value_type* node : _dirty) {
        node->second.dirty = false;
        if (!node->second.present) _entries.erase(_entries.find(node->first));
    }
    _dirty.clear();
    _clearPending = false;
    if (_failing) Log::Info("The store \"" + _path + "\" saves again");
    _failing = false;
    return StorageResult::Ok();
}

} // namespace engine
