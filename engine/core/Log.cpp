/*
 * Sends each log line to the console, then the open file, then the registered sinks, all under one
 * mutex held in a single shared state. The level functions and Summary end in the same writer,
 * which decides per destination whether colour markup is converted, stripped or left as it is.
 * Captures are ordinary sinks that append to a buffer shared with their LogCapture, guarded by a
 * mutex of its own. That lock is taken inside the log's lock when writing and alone when reading,
 * so the two cannot deadlock.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unistd.h>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, std::unique_ptr<LogSink>>> sinks;
    int nextId = 1;
    bool console = true;
    LogLevel consoleLevel = LogLevel::Info;
    bool infoToStderr = false;
    std::ofstream file;
};

LogState& State() {
    static LogState* s = new LogState(); // never destroyed: threads may log during shutdown
    return *s;
}

// Expects the tag to start at i. On success end is the index just after ">" and hex views the text
// between "=" and ">", unchecked; on failure neither may be used, as end can be unset.
bool ParseColorTag(std::string_view s, size_t i, size_t& end, std::string_view& hex) {
    // "<color=#RRGGBB>" or "<color=#RRGGBBAA>" or "<color=name>"
    constexpr std::string_view open = "<color=";
    if (s.substr(i, open.size()) != open) return false;
    size_t close = s.find('>', i);
    if (close == std::string_view::npos) return false;
    hex = s.substr(i + open.size(), close - i - open.size());
    end = close + 1;
    return true;
}

} // namespace

const char* ToString(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::Exception:
        return "exception";
    }
    return "?";
}

std::string Log::StripMarkup(std::string_view s) {
    std::string out;
    // Stripping only removes characters, so this one reservation is enough.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t end;
        std::string_view hex;
        if (s[i] == '<' && ParseColorTag(s, i, end, hex)) {
            i = end;
        } else if (s.substr(i, 8) == "</color>") {
            i += 8;
        } else {
            // A "<" that opens no recognised tag is copied like other text.
            out.push_back(s[i++]);
        }
    }
    return out;
}

std::string Log::MarkupToAnsi(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 16);
    for (size_t i = 0; i < s.size();) {
        size_t end;
        std::string_view hex;
        if (s[i] == '<' && ParseColorTag(s, i, end, hex)) {
            unsigned r = 255, g = 255, b = 255;
            // The size test counts the "#". "#FF8000" gives 255, 128, 0; the alpha digits of an
            // eight-digit value are ignored, and a colour name keeps the default 255, 255, 255.
            if (hex.size() >= 7 && hex[0] == '#')
                std::sscanf(std::string(hex.substr(1, 6)).c_str(), "%2x%2x%2x", &r, &g, &b);
            char buf[32];
            std::snprintf(buf, sizeof buf, "\033[38;2;%u;%u;%um", r, g, b);
            out += buf;
            i = end;
        } else if (s.substr(i, 8) == "</color>") {
            out += "\033[0m";
            i += 8;
        } else {
            out.push_back(s[i++]);
        }
    }
    return out;
}

namespace {
// Sinks run while the mutex is held, and it is not recursive, so a sink's Write must not log or
// add or remove sinks.
void WriteLine(LogLevel level, std::string_view message, bool summary) {
    LogState& st = State();
    std::lock_guard lock(st.mutex);
    // The comparison relies on LogLevel being declared from least to most severe. A summary passes
    // the level test but is still hidden when the console is disabled.
    if (st.console && (summary || level >= st.consoleLevel)) {
        FILE* f = level == LogLevel::Info && !st.infoToStderr ? stdout : stderr;
        const char* prefix =
            level == LogLevel::Info ? "" : (level == LogLevel::Warning ? "warning: " : "error: ");
        // Tested for the chosen stream on each line, so redirecting stderr strips its markup while
        // stdout on a terminal keeps its colours.
        std::string text = isatty(fileno(f)) ? Log::MarkupToAnsi(message) : Log::StripMarkup(message);
        std::fprintf(f, "%s%s\n", prefix, text.c_str());
        std::fflush(f);
    }
    if (st.file.is_open()) {
        st.file << '[' << ToString(level) << "] " << Log::StripMarkup(message) << '\n';
        // Flushed per line so that the file already holds the latest lines if the process dies.
        st.file.flush();
    }
    if (!st.sinks.empty()) {
        // Built only when a sink exists, which spares the string copy otherwise.
        LogLine line{level, std::string(message)};
        for (auto& [id, sink] : st.sinks)
            sink->Write(line);
    }
}
} // namespace

void Log::Write(LogLevel level, std::string_view message) {
    WriteLine(level, message, false);
}

void Log::Summary(std::string_view message) {
    WriteLine(LogLevel::Info, message, true);
}

void Log::Info(std::string_view m) {
    Write(LogLevel::Info, m);
}
void Log::Warning(std::string_view m) {
    Write(LogLevel::Warning, m);
}
void Log::Error(std::string_view m) {
    Write(LogLevel::Error, m);
}
void Log::Exception(std::string_view m) {
    Write(LogLevel::Exception, m);
}

int Log::AddSink(std::unique_ptr<LogSink> sink) {
    LogState& st = State();
    std::lock_guard lock(st.mutex);
    // Ids only count up and are not reused on removal, so an old id cannot remove a newer sink.
    int id = st.nextId++;
    st.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    LogState& st = State();
    std::lock_guard lock(st.mutex);
    // Destroys the sink as well; an unknown id removes nothing.
    std::erase_if(st.sinks, [id](auto& p) { return p.first == id; });
}

void Log::SetConsoleEnabled(bool enabled) {
    LogState& st = State();
    std::lock_guard lock(st.mutex);
    st.console = enabled;
}

void Log::SetConsoleLevel(LogLevel minimum) {
    LogState& st = State();
    std::lock_guard lock(st.mutex);
    st.consoleLevel = minimum;
}

void Log::SetConsoleInfoToStderr(bool toStderr) {
    LogState& st = State();
    std::lock_guard lock(st.mutex);
    st.infoToStderr = toStderr;
}

bool Log::OpenFile(const std::string& path) {
    LogState& st = State();
    std::lock_guard lock(st.mutex);
    // Closed first because opening a stream that already holds a file fails.
    st.file.close();
    std::error_code ec;
    std::filesystem::path p(path);
    // A folder that cannot be created does not throw here; the failure shows when the open below
    // fails and false is returned.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    st.file.open(path, std::ios::app);
    return st.file.is_open();
}

void Log::CloseFile() {
    LogState& st = State();
    std::lock_guard lock(st.mutex);
    st.file.close();
}

// --- capture ---------------------------------------------------------------------------------

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
};

namespace {
class CaptureSink final : public LogSink {
public:
    explicit CaptureSink(std::shared_ptr<LogCapture::State> s) : _state(std::move(s)) {}
    void Write(const LogLine& line) override;

private:
    // Shared ownership with the LogCapture keeps the buffer valid for whichever of the two goes
    // last.
    std::shared_ptr<LogCapture::State> _state;
};
} // namespace

void CaptureSink::Write(const LogLine& line) {
    std::lock_guard lock(_state->mutex);
    _state->lines.push_back(line);
}

LogCapture::LogCapture() : _state(std::make_shared<State>()) {
    _sinkId = Log::AddSink(std::make_unique<CaptureSink>(_state));
}
LogCapture::~LogCapture() {
    // RemoveSink waits for the log's mutex, so no line is being written to the sink once it
    // returns.
    Log::RemoveSink(_sinkId);
}

std::vector<LogLine> LogCapture::Lines() const {
    // The copy is made under the lock, so the caller can walk it while other threads keep logging.
    std::lock_guard lock(_state->mutex);
    return _state->lines;
}
bool LogCapture::Contains(std::string_view text) const {
    // Count takes the lock; holding it here too would lock the same mutex twice.
    return Count(text) > 0;
}
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(_state->mutex);
    for (auto& l : _state->lines)
        if (l.level == level && l.message.find(text) != std::string::npos) return true;
    return false;
}
// Counts lines, not occurrences: a message holding the text twice adds one.
size_t LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(_state->mutex);
    size_t n = 0;
    for (auto& l : _state->lines)
        if (l.message.find(text) != std::string::npos) ++n;
    return n;
}
void LogCapture::Clear() {
    std::lock_guard lock(_state->mutex);
    _state->lines.clear();
}

} // namespace engine
