#pragma once
/// Copies a store's write-ahead log back into its database file on a worker thread, so that a
/// save on the frame thread only appends to the log and never waits for a checkpoint.
///
/// The worker has its own connection to the file and runs passive checkpoints: they never
/// wait for the store's writer, and a crash during one loses nothing (the log stays until its
/// pages are in the file). Closing the store's own connection, its last one, copies the rest.
/// Internal to the storage module.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace engine::detail {

class WalCheckpointer {
public:
    /// Log size, in pages, from which a commit asks for a checkpoint (SQLite's own default).
    static constexpr int kPagesBeforeCheckpoint = 1000;

    /// Opens the worker's connection to `path` and starts it; null, with `reason`, if the
    /// file cannot be opened.
    static std::unique_ptr<WalCheckpointer> Start(const std::string& path, std::string& reason);
    /// Stops the worker (a checkpoint under way finishes first) and closes its connection.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    /// Hooks `db`, the store's connection to the same file: its automatic checkpoints stop, and
    /// each commit that leaves the log at kPagesBeforeCheckpoint pages or more wakes the worker.
    /// The checkpointer must outlive the hook: call Unhook before it is destroyed.
    void Hook(sqlite3* db);
    static void Unhook(sqlite3* db);

    /// Wakes the worker to checkpoint; returns at once.
    void Request();
    /// Checkpoints the worker has completed, whole or in part; for tests.
    int Completed() const;

private:
    explicit WalCheckpointer(sqlite3* db);
    void Run();

    sqlite3* _db;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    bool _requested = false;
    bool _stopping = false;
    int _completed = 0;
    std::thread _worker;
};

} // namespace engine::detail
