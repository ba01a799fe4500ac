#pragma once
/// The engine's log: information, warning, error and exception lines.
///
/// Messages may carry the rich-text markup `<color=#RRGGBB>…</color>`; the console sink turns it
/// into terminal colour when writing to a terminal and strips it otherwise, the file sink always
/// strips it. Safe to call from any thread: sinks are called under one lock, in order.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

const char* ToString(LogLevel level);

/// One line as the sinks receive it (message exactly as logged, markup included).
struct LogLine {
    LogLevel level;
    std::string message;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogLine& line) = 0;
};

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    /// Adds a sink; the log owns it until RemoveSink. Returns an id for removal.
    static int AddSink(std::unique_ptr<LogSink> sink);
    static void RemoveSink(int id);
    /// The console sink (stderr for warnings and errors, stdout otherwise) is on by default.
    static void SetConsoleEnabled(bool enabled);
    /// The least level the console shows (Info by default); the file and the sinks get every line.
    static void SetConsoleLevel(LogLevel minimum);
    /// Information lines go to stderr as well, keeping stdout for a program's own output.
    static void SetConsoleInfoToStderr(bool toStderr);
    /// An information line the console shows whatever its level: a run's start or end summary.
    static void Summary(std::string_view message);
    /// Opens `path` for appending (creating folders) as the file sink; replaces an earlier one.
    static bool OpenFile(const std::string& path);
    static void CloseFile();

    /// Removes `<color=…>` and `</color>` tags.
    static std::string StripMarkup(std::string_view message);
    /// Turns the colour markup into ANSI 24-bit colour escapes.
    static std::string MarkupToAnsi(std::string_view message);
};

/// Records every line while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    /// True if some line's message contains `text`.
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(std::string_view text) const;
    void Clear();

    struct State;

private:
    std::shared_ptr<State> _state;
    int _sinkId = -1;
};

} // namespace engine
