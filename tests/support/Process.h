#pragma once
// Runs the kwimbo binary (or any program) as a child process for end-to-end tests.
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int exitCode = -1; ///< -1 if it did not exit normally
    std::string out;   ///< stdout
    std::string err;   ///< stderr
};

/// Runs `argv` (no shell), waiting at most `timeoutSeconds`; kills it after that.
ProcessResult RunProcess(const std::vector<std::string>& argv, double timeoutSeconds = 60);

/// A fresh temporary folder, removed by the destructor.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path;
};

} // namespace testsupport
