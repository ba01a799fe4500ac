#include "engine/storage/WalCheckpointer.h"

#include "engine/storage/SqliteMemory.h"

#include <sqlite3.h>

namespace engine::detail {

namespace {

int OnCommit(void* checkpointer, sqlite3*, const char*, int pages) {
    if (pages >= WalCheckpointer::kPagesBeforeCheckpoint) static_cast<WalCheckpointer*>(checkpointer)->Request();
    return SQLITE_OK;
}

} // namespace

std::unique_ptr<WalCheckpointer> WalCheckpointer::Start(const std::string& path, std::string& reason) {
    (void)UseSqliteRecycler();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        reason = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        return nullptr;
    }
    // A first read opens the file's log: until then the connection does not know it has one
    // and its checkpoints do nothing.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Its connection must not checkpoint when it closes: the store's own connection, closed
    // later, is the one that does.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return std::unique_ptr<WalCheckpointer>(new WalCheckpointer(db));
}

WalCheckpointer::WalCheckpointer(sqlite3* db) : _db(db), _worker([this] { Run(); }) {}

WalCheckpointer::~WalCheckpointer() {
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _worker.join();
    sqlite3_close_v2(_db);
}

void WalCheckpointer::Hook(sqlite3* db) {
    sqlite3_wal_autocheckpoint(db, 0);
    sqlite3_wal_hook(db, &OnCommit, this);
}

void WalCheckpointer::Unhook(sqlite3* db) {
    sqlite3_wal_hook(db, nullptr, nullptr);
}

void WalCheckpointer::Request() {
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        _requested = true;
    }
    _wake.notify_one();
}

int WalCheckpointer::Completed() const {
    const std::lock_guard<std::mutex> lock(_mutex);
    return _completed;
}

void WalCheckpointer::Run() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _requested || _stopping; });
        if (_stopping) return;
        _requested = false;
        lock.unlock();
        // Passive: copies what no reader still needs and never waits. A busy or failed
        // checkpoint leaves the log as it is; the next commit past the mark asks again.
        int logPages = 0, copied = 0;
        const int rc = sqlite3_wal_checkpoint_v2(_db, "main", SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied);
        lock.lock();
        if (rc == SQLITE_OK && logPages >= 0) ++_completed;
    }
}

} // namespace engine::detail
