/*
 * Turns recorded pointer input, as text lines or JSON, into a time-ordered event list and replays
 * it into an event system. Load reads a size-limited file and passes it to Parse, which picks the
 * form by the first non-blank character. Both forms share the action and time checks and stop at
 * the first fault. The player needs Start before Advance; it keeps the index of the next
 * undelivered event, so repeated calls to Advance carry on where the last one ended.
 */
#include "engine/ui/PointerScript.h"

#include "engine/core/JsonText.h"
#include "engine/ui/EventSystem.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace engine {

struct PointerScriptParser {
    // Matches lower-case words only. An unknown word returns false and leaves `action` as it was.
    static bool Action(std::string_view word, PointerScriptEvent::Action& action) {
        using A = PointerScriptEvent::Action;
        if (word == "press" || word == "down")
            action = A::Press;
        else if (word == "drag" || word == "move")
            action = A::Drag;
        else if (word == "release" || word == "up")
            action = A::Release;
        else
            return false;
        return true;
    }

    static std::string At(int line) { return "line " + std::to_string(line) + ": "; }

    // The whole word must be a number: "12px" parses as 12 but stops short of the end and fails.
    // The finite test is needed because from_chars accepts "inf" and "nan".
    static bool Number(std::string_view s, double& out) {
        const char* end = s.data() + s.size();
        auto [p, ec] = std::from_chars(s.data(), end, out);
        return ec == std::errc{} && p == end && std::isfinite(out);
    }

    static PointerScriptResult Fail(std::string error) {
        PointerScriptResult r;
        r.error = std::move(error);
        return r;
    }

    // Returns an empty string when `e` may follow `events`, so it has to run before `e` is
    // appended. Equal times pass and keep their written order. Advance depends on this ordering,
    // since it stops at the first event that is not yet due.
    static std::string Check(const std::vector<PointerScriptEvent>& events, const PointerScriptEvent& e) {
        if (e.time < 0) return At(e.line) + "time " + std::to_string(e.time) + " is negative";
        if (!events.empty() && e.time < events.back().time)
            return At(e.line) + "time goes backwards (earlier than line " +
                   std::to_string(events.back().line) + ")";
        return {};
    }

    static PointerScriptResult Text(std::string_view text) {
        PointerScriptResult r;
        int lineNo = 0;
        size_t pos = 0;
        // When the last line has no newline, nl becomes the text's size and pos ends one past it,
        // which stops the loop. The test is <= so that pos equal to the size still yields a final,
        // empty line.
        while (pos <= text.size()) {
            size_t nl = text.find('\n', pos);
            if (nl == std::string_view::npos) nl = text.size();
            std::string_view line = text.substr(pos, nl - pos);
            pos = nl + 1;
            ++lineNo;
            if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
            std::string_view words[6];
            int count = 0;
            size_t i = 0;
            // Splits on runs of blanks and commas, so "0.5, press, 10, 20" has four fields.
            // Counting '\r' as a blank lets files with CRLF line ends parse.
            while (i < line.size()) {
                while (i < line.size() &&
                       (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == ','))
                    ++i;
                if (i >= line.size()) break;
                size_t j = i;
                while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' &&
                       line[j] != ',')
                    ++j;
                // Further fields are counted but not stored, so the error can give the true number
                // without writing past the array.
                if (count < 6) words[count] = line.substr(i, j - i);
                ++count;
                i = j;
            }
            if (count == 0) continue;
            if (count < 4 || count > 5)
                return Fail(At(lineNo) + "expected \"time action x y [pointer]\", found " +
                            std::to_string(count) + " fields");
            PointerScriptEvent e;
            e.line = lineNo;
            double x = 0, y = 0, id = 0;
            if (!Number(words[0], e.time))
                return Fail(At(lineNo) + "time \"" + std::string(words[0]) + "\" is not a number");
            if (!Action(words[1], e.action))
                return Fail(At(lineNo) + "unknown action \"" + std::string(words[1]) +
                            "\" (expected press, drag or release)");
            if (!Number(words[2], x) || !Number(words[3], y))
                return Fail(At(lineNo) + "position \"" + std::string(words[2]) + " " + std::string(words[3]) +
                            "\" is not two numbers");
            // The range limit keeps the later cast to int exact. "2.0" is accepted as pointer 2,
            // "2.5" is refused, and with four fields id stays 0.
            if (count == 5 && (!Number(words[4], id) || id != std::floor(id) || std::abs(id) > 1e6))
                return Fail(At(lineNo) + "pointer \"" + std::string(words[4]) + "\" is not a whole number");
            e.position = {static_cast<float>(x), static_cast<float>(y)};
            e.pointerId = static_cast<int>(id);
            if (std::string err = Check(r.script._events, e); !err.empty()) return Fail(err);
            r.script._events.push_back(e);
        }
        r.ok = true;
        return r;
    }

    // Works in two passes: the parsed document gives the values, and a scan of the raw text gives
    // the line of each entry for messages.
    static PointerScriptResult Json(std::string_view text) {
        nlohmann::json doc;
        if (JsonTextError e; !ParseJsonText(text, doc, e))
            return Fail(At(static_cast<int>(e.line)) + "not valid JSON (column " + std::to_string(e.column) +
                        ": " + e.message + ")");
        const nlohmann::json* list = &doc;
        if (doc.is_object()) {
            auto it = doc.find("events");
            if (it == doc.end()) return Fail("line 1: a JSON script needs an \"events\" array");
            list = &*it;
        }
        if (!list->is_array()) return Fail("line 1: the JSON script's events must be an array");
        // JSON values carry no positions: find each entry's line by its opening brace.
        std::vector<int> lines;
        {
            // depth counts the brackets open before the current character. In {"events": [{ two
            // are open when the entry's brace comes, in a bare array only one. Objects nested
            // deeper inside an entry are not recorded.
            int depth = 0, line = 1;
            bool inString = false;
            const int entryDepth = doc.is_object() ? 2 : 1;
            for (size_t i = 0; i < text.size(); ++i) {
                const char c = text[i];
                if (c == '\n') ++line;
                // Brackets inside strings must not change the depth. A backslash skips the next
                // character, so an escaped quote does not end the string.
                if (inString) {
                    if (c == '\\')
                        ++i;
                    else if (c == '"')
                        inString = false;
                    continue;
                }
                if (c == '"')
                    inString = true;
                else if (c == '{' || c == '[') {
                    if (c == '{' && depth == entryDepth) lines.push_back(line);
                    ++depth;
                } else if (c == '}' || c == ']')
                    --depth;
            }
        }
        PointerScriptResult r;
        size_t index = 0;
        for (const auto& item : *list) {
            const int line = index < lines.size() ? lines[index] : 1;
            ++index;
            if (!item.is_object()) return Fail(At(line) + "each event must be an object");
            PointerScriptEvent e;
            e.line = line;
            // Returns the error text, or an empty string on success. A missing optional key leaves
            // `out` alone, which is how the pointer keeps its default of 0.
            auto num = [&](const char* key, double& out, bool required) -> std::string {
                auto it = item.find(key);
                if (it == item.end()) return required ? At(line) + "missing \"" + key + "\"" : std::string{};
                if (!it->is_number() || !std::isfinite(it->get<double>()))
                    return At(line) + "\"" + key + "\" is not a number";
                out = it->get<double>();
                return {};
            };
            double x = 0, y = 0, id = 0;
            // The fields are checked in this order and the first bad one ends the parse.
            for (auto [key, out, required] : {std::tuple{"time", &e.time, true}, std::tuple{"x", &x, true},
                                              std::tuple{"y", &y, true}, std::tuple{"pointer", &id, false}})
                if (std::string err = num(key, *out, required); !err.empty()) return Fail(err);
            auto act = item.find("action");
            // An action that is present but not a string is reported as missing too.
            if (act == item.end() || !act->is_string()) return Fail(At(line) + "missing \"action\"");
            if (!Action(act->get<std::string>(), e.action))
                return Fail(At(line) + "unknown action \"" + act->get<std::string>() +
                            "\" (expected press, drag or release)");
            // The same whole-number rule and limit as in the text form.
            if (id != std::floor(id) || std::abs(id) > 1e6)
                return Fail(At(line) + "\"pointer\" is not a whole number");
            e.position = {static_cast<float>(x), static_cast<float>(y)};
            e.pointerId = static_cast<int>(id);
            if (std::string err = Check(r.script._events, e); !err.empty()) return Fail(err);
            r.script._events.push_back(e);
        }
        r.ok = true;
        return r;
    }
};

// Leading blanks are skipped only to choose the form; the parsers get the full text, so their line
// numbers stay true. Empty or blank text goes to the text parser and succeeds with no events.
PointerScriptResult PointerScript::Parse(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && (text[first] == '[' || text[first] == '{'))
        return PointerScriptParser::Json(text);
    return PointerScriptParser::Text(text);
}

PointerScriptResult PointerScript::Load(const std::string& path) {
    std::error_code ec;
    // With the error_code argument a failed lookup returns false instead of throwing, so a missing
    // path ends here as well.
    if (!std::filesystem::is_regular_file(path, ec))
        return PointerScriptParser::Fail("pointer script \"" + path + "\" is not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return PointerScriptParser::Fail("pointer script \"" + path + "\" cannot be read");
    // Read at most one byte past the cap, so a file that grows after the check is still refused.
    std::string text(kMaxFileBytes + 1, '\0');
    // A file shorter than the buffer sets the stream's fail state, which is expected here; gcount
    // gives the bytes really read.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes)
        return PointerScriptParser::Fail("pointer script \"" + path + "\" is larger than " +
                                         std::to_string(kMaxFileBytes) + " bytes");
    PointerScriptResult r = Parse(text);
    if (!r.ok) r.error = path + ": " + r.error;
    return r;
}

// A new start replaces the script and rewinds to its first event. An empty script is finished at
// once.
void PointerScriptPlayer::Start(PointerScript script, double now) {
    _script = std::move(script);
    _start = now;
    _next = 0;
    _playing = !_script.events().empty();
}

int PointerScriptPlayer::Advance(double now, EventSystem& events, Vector2 scale) {
    int delivered = 0;
    const auto& list = _script.events();
    // A late call catches up on all the events due. The small tolerance absorbs rounding: started
    // at 0.2 and called at 0.3, the difference comes out just below 0.1 and would miss an event at
    // 0.1. _playing is tested on each turn, so a Stop during delivery ends the loop.
    while (_playing && _next < list.size() && list[_next].time <= now - _start + 1e-9) {
        const PointerScriptEvent& e = list[_next++];
        switch (e.action) {
        case PointerScriptEvent::Action::Press:
            // A press at x = 540 with a scale of 0.5 arrives at 270.
            events.PointerDown(e.pointerId, {e.position.x * scale.x, e.position.y * scale.y});
            break;
        case PointerScriptEvent::Action::Drag:
            events.PointerMove(e.pointerId, {e.position.x * scale.x, e.position.y * scale.y});
            break;
        case PointerScriptEvent::Action::Release:
            events.PointerUp(e.pointerId, {e.position.x * scale.x, e.position.y * scale.y});
            break;
        }
        ++delivered;
    }
    // Playback ends in the call that delivers the last event, not in the one after it.
    if (_next >= list.size()) _playing = false;
    return delivered;
}

} // namespace engine
