/*
 * Keeps scheduled notifications as rows of an SQLite file shared with the key-value store and
 * delivers them once their time has come. Open connects, creates the table and prepares the
 * statements that the service then reuses for its whole life. Channels are held in memory only, so
 * they have to be registered before Schedule accepts a request for them. DeliverDue compares the
 * clock with _nextDueMs, a cached earliest fire time, and reads the table only when that is
 * reached, so code that changes rows must also update the cache. Due rows are deleted first, then
 * logged and, if enabled, handed to notify-send processes whose ids stay in _children until
 * reaped.
 */
#include "engine/platform/DesktopNotificationService.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/SqliteMemory.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace engine {

namespace {

// How long SQLite keeps retrying a lock held by another connection before it returns SQLITE_BUSY.
// The calling thread blocks for that time.
constexpr int BusyTimeoutMs = 2000;
// Later than any real clock value, so the early return in DeliverDue covers an empty table without
// a separate flag.
constexpr std::int64_t NothingDue = std::numeric_limits<std::int64_t>::max();

// AUTOINCREMENT keeps SQLite from reusing the id of a deleted row, so cancelling an old id cannot
// hit a newer notification.
constexpr const char* CreateTableSql = "CREATE TABLE IF NOT EXISTS notifications("
                                       "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                       "channel TEXT NOT NULL, "
                                       "title TEXT NOT NULL, "
                                       "body TEXT NOT NULL, "
                                       "small_icon TEXT NOT NULL, "
                                       "large_icon TEXT NOT NULL, "
                                       "fire_time_ms INTEGER NOT NULL)";
// ReadRow reads these by position: a change of order here needs the same change there.
constexpr const char* Columns = "id, channel, title, body, small_icon, large_icon, fire_time_ms";

// Fractions of a millisecond are cut off: a time 1500.9 ms after the epoch is stored as 1500.
// FromMs therefore gives back the time in whole milliseconds, not the exact one requested.
std::int64_t ToMs(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

std::chrono::system_clock::time_point FromMs(std::int64_t ms) {
    return std::chrono::system_clock::time_point{
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::milliseconds{ms})};
}

// Notification texts go into a log line of their own: keep them on it.
std::string OneLine(std::string_view s) {
    std::string out(s);
    // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 letters, would
    // be negative there and be replaced as control characters.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    // The text is fetched before its size, because sqlite3_column_bytes then counts the bytes of
    // that same UTF-8 form. A NULL column gives an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

ScheduledNotification ReadRow(sqlite3_stmt* stmt) {
    ScheduledNotification n;
    // Cannot truncate for rows added by Schedule, which removes a row whose id exceeds INT_MAX.
    n.id = static_cast<int>(sqlite3_column_int64(stmt, 0));
    n.request.channelId = ColumnText(stmt, 1);
    n.request.title = ColumnText(stmt, 2);
    n.request.text = ColumnText(stmt, 3);
    n.request.smallIcon = ColumnText(stmt, 4);
    n.request.largeIcon = ColumnText(stmt, 5);
    n.request.fireTime = FromMs(sqlite3_column_int64(stmt, 6));
    return n;
}

void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string may go away before the statement
    // runs. An empty string still has a non-null data pointer and is bound as empty text, not as
    // NULL, which the NOT NULL columns would reject.
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    // Directories usually pass the X_OK test too, hence the check for a regular file. stat follows
    // symbolic links, so a link to a program counts.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Returns the first match in search order. With "/a:b" the first entry is "/a" and start becomes
// 3; the second is "b", skipped as relative, and start becomes 5, past the size of 4, which ends
// the loop.
std::optional<std::string> FindOnPath(const std::string& searchPath, const char* program) {
    size_t start = 0;
    while (start <= searchPath.size()) {
        size_t end = searchPath.find(':', start);
        if (end == std::string::npos) end = searchPath.size();
        std::string dir = searchPath.substr(start, end - start);
        // An empty entry means the current folder in PATH; we never run programs from there.
        if (!dir.empty() && dir.front() == '/') {
            std::string candidate = dir + "/" + program;
            if (IsExecutableFile(candidate)) return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The connection

struct DesktopNotificationService::Db {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* clear = nullptr;
    sqlite3_stmt* all = nullptr;
    sqlite3_stmt* due = nullptr;
    sqlite3_stmt* nextDue = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    // Statements go before the connection, since sqlite3_close refuses to close while any are
    // left. Finalizing a null statement does nothing, so a Db that was only partly prepared is
    // cleaned up the same way.
    ~Db() {
        for (sqlite3_stmt* s : {insert, remove, clear, all, due, nextDue, begin, commit, rollback})
            sqlite3_finalize(s);
        if (db) sqlite3_close(db);
    }
    std::string Message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    /// Runs a statement that returns no rows; resets it. An SQLite result code.
    static int Run(sqlite3_stmt* stmt) {
        // The reset ends the statement's hold on the database and makes it ready for reuse;
        // clearing the bindings drops the copied texts. SQLITE_DONE is mapped to SQLITE_OK so that
        // callers can chain results in one rc.
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
};

namespace {

// Opens the file and checks whether the key-value store's table is there yet. Null with
// `reason` set if the file cannot be used.
std::unique_ptr<DesktopNotificationService::Db> Connect(const std::string& path, bool& hasPrefs,
                                                        std::string& reason) {
    (void)engine::detail::UseSqliteRecycler(); // SQLite's blocks recycled, as for the store
    auto c = std::make_unique<DesktopNotificationService::Db>();
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use it at
    // the same time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &c->db, flags, nullptr) != SQLITE_OK) {
        reason = c->Message();
        return nullptr;
    }
    sqlite3_busy_timeout(c->db, BusyTimeoutMs);
    sqlite3_stmt* stmt = nullptr;
    // Also the test of whether the file is a database at all: SQLite opens files lazily and reads
    // the header only with the first query. count(*) yields exactly one row, so a result other
    // than SQLITE_ROW is an error, not a missing table.
    int rc = sqlite3_prepare_v2(c->db,
                                "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'",
                                -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    hasPrefs = rc == SQLITE_ROW && sqlite3_column_int(stmt, 0) > 0;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) {
        reason = c->Message();
        return nullptr;
    }
    return c;
}

int Prepare(sqlite3* db, const std::string& sql, sqlite3_stmt** out) {
    // PERSISTENT tells SQLite that the statement will be kept for long and reused often.
    return sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
}

} // namespace

std::unique_ptr<DesktopNotificationService>
DesktopNotificationService::Open(const DesktopNotificationOptions& options, const Clock& clock) {
    std::string reason;
    bool hasPrefs = false;
    std::unique_ptr<Db> c = Connect(options.path, hasPrefs, reason);
    if (!c || !hasPrefs) {
        // The key-value store takes a file that holds tables but not its own for a foreign one
        // and moves it aside, so it must lay out the file first: open it once, as it would at
        // start-up (this also moves an unreadable file aside, as the store always does).
        c.reset();
        if (!KeyValueStore::Open(options.path)) {
            Log::Error("Notifications: cannot open \"" + options.path + "\"");
            return nullptr;
        }
        c = Connect(options.path, hasPrefs, reason);
    }
    if (!c) {
        Log::Error("Notifications: cannot open \"" + options.path + "\": " + reason);
        return nullptr;
    }

    std::string mode;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(c->db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        mode = ColumnText(stmt, 0);
    sqlite3_finalize(stmt);
    if (mode != "wal")
        Log::Warning("Notifications: write-ahead journal unavailable for \"" + options.path + "\"");

    int rc = sqlite3_exec(c->db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // The table has to exist before the statements are prepared, because preparing resolves table
    // and column names.
    if (rc == SQLITE_OK) rc = sqlite3_exec(c->db, CreateTableSql, nullptr, nullptr, nullptr);
    const std::string cols = Columns;
    const std::pair<sqlite3_stmt**, std::string> statements[] = {
        {&c->insert, "INSERT INTO notifications(channel, title, body, small_icon, large_icon, fire_time_ms) "
                     "VALUES(?1, ?2, ?3, ?4, ?5, ?6)"},
        {&c->remove, "DELETE FROM notifications WHERE id = ?1"},
        {&c->clear, "DELETE FROM notifications"},
        {&c->all, "SELECT " + cols + " FROM notifications ORDER BY fire_time_ms, id"},
        {&c->due,
         "SELECT " + cols + " FROM notifications WHERE fire_time_ms <= ?1 ORDER BY fire_time_ms, id"},
        {&c->nextDue, "SELECT min(fire_time_ms) FROM notifications"},
        {&c->begin, "BEGIN IMMEDIATE"},
        {&c->commit, "COMMIT"},
        {&c->rollback, "ROLLBACK"},
    };
    // The first failure stays in rc and skips the rest; the statements not reached remain null,
    // which ~Db accepts.
    for (const auto& [out, sql] : statements)
        if (rc == SQLITE_OK) rc = Prepare(c->db, sql, out);
    if (rc != SQLITE_OK) {
        Log::Error("Notifications: cannot prepare \"" + options.path + "\": " + c->Message());
        return nullptr;
    }
    std::unique_ptr<DesktopNotificationService> service(
        new DesktopNotificationService(options, clock, std::move(c)));
    // Picks up rows left by an earlier run. Until this call _nextDueMs is NothingDue and they
    // would not be delivered.
    service->RefreshNextDue();
    return service;
}

DesktopNotificationService::DesktopNotificationService(DesktopNotificationOptions options, const Clock& clock,
                                                       std::unique_ptr<Db> db)
    : _options(std::move(options)), _clock(clock), _db(std::move(db)), _nextDueMs(NothingDue) {
    _children.reserve(8);
}

DesktopNotificationService::~DesktopNotificationService() {
    ReapChildren();
    // A notify-send still running is waited for on the side, so it never lingers as a zombie.
    for (pid_t pid : _children)
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
}

// ---------------------------------------------------------------------------------------------
// Scheduling

void DesktopNotificationService::RegisterChannel(const NotificationChannel& channel) {
    // Registering a known id again replaces the channel in place, so ids stay unique in the list.
    for (NotificationChannel& c : _channels)
        if (c.id == channel.id) {
            c = channel;
            return;
        }
    _channels.push_back(channel);
}

// The pointer refers to an element of _channels and can dangle after the next RegisterChannel; use
// it at once and don't store it.
const NotificationChannel* DesktopNotificationService::FindChannel(const std::string& id) const {
    for (const NotificationChannel& c : _channels)
        if (c.id == id) return &c;
    return nullptr;
}

// Returns the new id, always positive, or 0 when nothing was scheduled. A fire time in the past is
// accepted and is delivered by the next DeliverDue.
int DesktopNotificationService::Schedule(const NotificationRequest& request) {
    if (!FindChannel(request.channelId)) {
        Log::Warning("Notifications: channel \"" + OneLine(request.channelId) +
                     "\" is not registered; notification \"" + OneLine(request.title) + "\" not scheduled");
        return 0;
    }
    sqlite3_stmt* s = _db->insert;
    BindText(s, 1, request.channelId);
    BindText(s, 2, request.title);
    BindText(s, 3, request.text);
    BindText(s, 4, request.smallIcon);
    BindText(s, 5, request.largeIcon);
    const std::int64_t fireMs = ToMs(request.fireTime);
    sqlite3_bind_int64(s, 6, fireMs);
    if (Db::Run(s) != SQLITE_OK) {
        Log::Error("Notifications: could not schedule \"" + OneLine(request.title) + "\": " + _db->Message());
        return 0;
    }
    const std::int64_t id = sqlite3_last_insert_rowid(_db->db);
    // 2147483647 is the last id that can be given out. The row is already inserted at this point,
    // so it is deleted again; otherwise it would fire although the caller was told 0.
    if (id <= 0 || id > INT_MAX) {
        // Ids are handed out as 32-bit numbers; this one cannot be.
        sqlite3_bind_int64(_db->remove, 1, id);
        (void)Db::Run(_db->remove);
        Log::Error("Notifications: no notification ids left");
        return 0;
    }
    // A new row can only bring the earliest time forward, so a comparison does here, where the
    // cancelling methods need a query.
    if (fireMs < _nextDueMs) _nextDueMs = fireMs;
    return static_cast<int>(id);
}

void DesktopNotificationService::Cancel(int id) {
    if (id <= 0) return;
    sqlite3_bind_int64(_db->remove, 1, id);
    if (Db::Run(_db->remove) != SQLITE_OK)
        Log::Error("Notifications: could not cancel notification " + std::to_string(id) + ": " +
                   _db->Message());
    // The cancelled row may have been the earliest one, and the cache cannot tell which time comes
    // after it.
    RefreshNextDue();
}

void DesktopNotificationService::CancelAll() {
    if (Db::Run(_db->clear) != SQLITE_OK)
        Log::Error("Notifications: could not cancel the notifications: " + _db->Message());
    RefreshNextDue();
}

std::vector<ScheduledNotification> DesktopNotificationService::Scheduled() const {
    std::vector<ScheduledNotification> out;
    sqlite3_stmt* s = _db->all;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        out.push_back(ReadRow(s));
    if (rc != SQLITE_DONE) Log::Error("Notifications: could not list the notifications: " + _db->Message());
    sqlite3_reset(s);
    return out;
}

void DesktopNotificationService::RefreshNextDue() {
    sqlite3_stmt* s = _db->nextDue;
    _nextDueMs = NothingDue;
    // min() over an empty table still returns one row, holding NULL. Read as an integer that would
    // be 0, a time long past, and DeliverDue would query on every call.
    if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
        _nextDueMs = sqlite3_column_int64(s, 0);
    sqlite3_reset(s);
}

// ---------------------------------------------------------------------------------------------
// Delivery

void DesktopNotificationService::DeliverDue() {
    // Done ahead of the early return, so finished popups are collected even when nothing is due.
    if (!_children.empty()) ReapChildren();
    const std::int64_t now = ToMs(_clock.UtcNow());
    if (now < _nextDueMs) return;

    std::vector<ScheduledNotification> due;
    sqlite3_stmt* s = _db->due;
    sqlite3_bind_int64(s, 1, now);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        due.push_back(ReadRow(s));
    // Ends the read before the write transaction starts; the rows are already copied into due.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) {
        Log::Error("Notifications: could not read the due notifications: " + _db->Message());
        // Try again when the next one is due rather than every frame.
        _nextDueMs = now + 1000;
        return;
    }

    // Forget them in one transaction, then show them: a failed write shows nothing, so nothing
    // is shown twice.
    rc = Db::Run(_db->begin);
    for (const ScheduledNotification& n : due) {
        if (rc != SQLITE_OK) break;
        sqlite3_bind_int64(_db->remove, 1, n.id);
        rc = Db::Run(_db->remove);
    }
    if (rc == SQLITE_OK) rc = Db::Run(_db->commit);
    if (rc != SQLITE_OK) {
        // The message is read before the rollback, which would replace it with its own result. The
        // rows stay in the table and are tried again about a second later.
        Log::Error("Notifications: could not mark notifications delivered: " + _db->Message());
        (void)Db::Run(_db->rollback);
        _nextDueMs = now + 1000;
        return;
    }
    for (const ScheduledNotification& n : due)
        Show(n);
    RefreshNextDue();
}

void DesktopNotificationService::Show(const ScheduledNotification& n) {
    ++_deliveredCount;
    // A row can outlive the run that registered its channel; the log then shows the channel id in
    // place of its name.
    const NotificationChannel* channel = FindChannel(n.request.channelId);
    Log::Info("Notification [" + OneLine(channel ? channel->name : n.request.channelId) + "] " +
              OneLine(n.request.title) + ": " + OneLine(n.request.text));
    if (_options.desktopPopups) PopUp(n);
}

void DesktopNotificationService::PopUp(const ScheduledNotification& n) {
    if (!_lookedUpNotifySend) {
        // Set whatever the outcome, so the search runs once per service and a missing program is
        // reported once.
        _lookedUpNotifySend = true;
        std::string search = _options.searchPath;
        if (search.empty())
            if (const char* p = std::getenv("PATH")) search = p;
        _notifySend = FindOnPath(search, "notify-send");
        if (!_notifySend)
            Log::Info("Notifications: notify-send not found; notifications are shown in the log only");
    }
    if (!_notifySend) return;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Every text is an argument of its own, after "--": no shell parses it and no text is taken
    // for an option.
    std::string program = *_notifySend;
    std::string appName = "--app-name=Kwimbo";
    std::string endOfOptions = "--";
    std::string title = n.request.title;
    std::string text = n.request.text;
    // posix_spawn takes pointers to mutable characters, hence the local copies. They only have to
    // last until the call returns, as the child gets its own copy of the arguments.
    char* argv[] = {program.data(), appName.data(), endOfOptions.data(), title.data(), text.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so rc is printed and not errno.
    if (rc != 0) {
        if (!_popupFailureLogged)
            Log::Warning(std::string("Notifications: could not start notify-send: ") + std::strerror(rc));
        _popupFailureLogged = true;
        return;
    }
    _children.push_back(pid);
}

void DesktopNotificationService::ReapChildren() {
    for (size_t i = 0; i < _children.size();) {
        int status = 0;
        const pid_t r = waitpid(_children[i], &status, WNOHANG);
        // 0 means the process is still running; it stays in the list for the next call. Other
        // errors count as a failure and drop the entry, so an id that cannot be waited for is not
        // retried forever.
        if (r == 0 || (r < 0 && errno == EINTR)) {
            ++i;
            continue;
        }
        const bool failed = r < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        // The flag is shared with PopUp: one warning covers failed starts and failed runs for the
        // life of the service.
        if (failed && !_popupFailureLogged) {
            _popupFailureLogged = true;
            Log::Warning(
                "Notifications: notify-send failed (no notification daemon?); notifications are shown "
                "in the log");
        }
        // The last entry fills the gap and i stays put, so the moved entry is checked next: with
        // 10, 11, 12 and 10 finished, the list becomes 12, 11 and 12 is looked at now.
        _children[i] = _children.back();
        _children.pop_back();
    }
}

} // namespace engine
