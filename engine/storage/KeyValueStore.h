#pragma once
/// The persistent key-value store: ints, floats and strings by key, kept in one SQLite file.
///
/// Every value is held in memory from the moment the store opens, so reads never touch the
/// disk; changes stay in memory until Save, which writes only what changed since the last
/// save as one committed transaction (a crash leaves either the old or the new state).
/// Main thread only.
#include "engine/storage/StorageResult.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

namespace detail {
struct StoreConnection; // the SQLite handle and its prepared statements; defined with the store
class WalCheckpointer;  // copies the write-ahead log into the file off the saving thread
} // namespace detail

static_assert(sizeof(int) == 4, "stored ints are 32-bit");

/// What a key holds; a key read as another kind gives the caller's default.
enum class PrefKind : std::uint8_t { Int, Float, String };

class KeyValueStore {
public:
    /// The store's usual file name inside the data directory.
    static constexpr std::string_view DefaultFileName = "prefs.sqlite3";

    /// Opens (creating its folder and file if needed) the store at `path`. A file that is not a
    /// readable store (not a database, corrupt, another layout) is moved aside to
    /// `path + ".corrupt-YYYYMMDD-HHMMSS"` (local time) with a logged warning and a fresh store
    /// starts. A row whose value does not fit its kind is moved, with a warning, to the table
    /// `prefs_unreadable` (see UnreadableValues).
    /// Returns null, with an error logged and the file untouched, if the file cannot be opened
    /// at all (no permission, locked by another process, folder not creatable).
    static std::unique_ptr<KeyValueStore> Open(const std::string& path);
    /// A store that lives in memory only: Save works as on a file, but nothing outlives the
    /// store. For tests and as the fallback when no file store is bound.
    static std::unique_ptr<KeyValueStore> InMemory();

    /// Does not save: unsaved changes are lost. Unbinds itself from PlayerPrefs if bound.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The value under `key`, or `defaultValue` if the key is absent or holds another kind.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    /// The kind stored under `key`, or false if absent.
    bool TryGetKind(std::string_view key, PrefKind& kind) const;

    /// Stores `value` under `key`, replacing any value of any kind. In memory until Save.
    /// Floats are kept bit for bit (NaN comes back as a NaN).
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes the changes since the last successful save in one transaction. A file store's
    /// save only appends to its write-ahead log: a worker thread copies the log into the file
    /// (a checkpoint) once it has grown, so a save never waits for one. On failure the
    /// reason is returned, nothing is written, and the changes stay pending so the next Save
    /// retries them. The first failure after a success is logged as an error, repeats of it
    /// only as information, so a full disk does not flood the console.
    [[nodiscard]] StorageResult Save();
    /// Hands every failed save's reason to `handler` instead of the log's error level (the
    /// failure is then logged as information only): for an application that tells the person
    /// itself. Null restores the default.
    void SetSaveFailureHandler(std::function<void(const std::string& reason)> handler) {
        _onSaveFailed = std::move(handler);
    }
    /// Saves that failed since the store opened; 0 if every one succeeded.
    int FailedSaves() const { return _failedSaves; }
    /// The reason of the latest failed save, empty if none failed.
    const std::string& LastSaveError() const { return _lastSaveError; }
    /// True if there are changes that Save would write.
    bool HasUnsavedChanges() const { return _clearPending || !_dirty.empty(); }

    /// A stored value that did not fit its kind when the store opened. It was moved out of the
    /// way, to the table `prefs_unreadable` of the same file, so its key reads as absent.
    struct UnreadableValue {
        std::string key;
        std::string kind; ///< the kind it claimed
        std::string text; ///< the stored value as text
    };
    /// The values found unreadable when the store opened, in file order.
    const std::vector<UnreadableValue>& UnreadableValues() const { return _unreadable; }

    /// Number of keys currently held.
    std::size_t Count() const { return _count; }
    /// The file path, or ":memory:" for an in-memory store.
    const std::string& Path() const { return _path; }

private:
    struct Entry {
        PrefKind kind = PrefKind::Int;
        bool present = false; // false: deleted since the last save, the row still to delete
        bool dirty = false;   // listed in _dirty
        int intValue = 0;
        float floatValue = 0.0f;
        std::string stringValue;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
    using Connection = detail::StoreConnection;

    KeyValueStore(std::string path, std::unique_ptr<Connection> connection);
    /// Reads every row into memory; an SQLite result code.
    int LoadRows(std::string& reason);
    const Entry* Find(std::string_view key) const;
    /// The entry for `key` (created if absent), marked present and listed as changed.
    Entry& Touch(Map::iterator found, std::string_view key);
    StorageResult FailSave(const char* step);
    /// Hands the file's checkpoints to a worker thread.
    void StartCheckpoints();
    void KeepUnreadableAside();

    std::string _path;
    std::unique_ptr<Connection> _db;
    std::unique_ptr<detail::WalCheckpointer> _checkpointer; // file stores in WAL mode
    Map _entries;
    std::vector<Map::value_type*> _dirty; // element pointers survive rehashing
    std::size_t _count = 0;               // present entries
    bool _clearPending = false;           // DeleteAll since the last save
    bool _failing = false;                // the latest save failed
    int _failedSaves = 0;
    std::string _lastSaveError;
    std::function<void(const std::string&)> _onSaveFailed;
    std::vector<UnreadableValue> _unreadable;
};

} // namespace engine
