/*
 * Goes straight to the sqlite3 API on a connection of its own, opened in the constructor and
 * closed in the destructor. Exec runs SQL whose results are not wanted, and Rows turns a query's
 * results into text that a test can compare. A failed open, a failed prepare or an error in Exec
 * surfaces as std::runtime_error.
 */
#pragma once
// A bare SQLite connection for looking at (and tampering with) a store file behind its back.
#include "engine/storage/SqliteMemory.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace storage_test {

class RawDb {
public:
    explicit RawDb(const std::string& path) {
        (void)engine::detail::UseSqliteRecycler(); // as the store would, whichever opens first
        if (sqlite3_open(path.c_str(), &_db) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
        // A lock held by another connection is waited on for up to two seconds before SQLite gives
        // up with a busy error.
        sqlite3_busy_timeout(_db, 2000);
    }
    ~RawDb() { sqlite3_close(_db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "?";
            // SQLite allocated the message, so it goes back through sqlite3_free, after being
            // copied.
            sqlite3_free(error);
            throw std::runtime_error(sql + ": " + message);
        }
    }

    /// Every row, columns joined by '|'.
    std::vector<std::string> Rows(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(_db));
        std::vector<std::string> rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                if (i) row += '|';
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                // SQL NULL has no text and shows as the word NULL, 4 characters long.
                row.append(text ? text : "NULL", text ? sqlite3_column_bytes(stmt, i) : 4);
            }
            rows.push_back(row);
        }
        sqlite3_finalize(stmt);
        return rows;
    }

private:
    sqlite3* _db = nullptr;
};

} // namespace storage_test
