/*
 * Feeds the text through the library's SAX parser into its DOM builder, with a wrapper in between
 * that refuses deep nesting and records the first failure. Both public overloads share one
 * template, so plain and ordered documents follow the same rules. On failure the output is reset
 * to null and the recorded byte offset is turned into a line and column by scanning the text
 * again, so a successful parse does no position counting.
 */
#include "engine/core/JsonText.h"

#include <exception>

namespace engine {

namespace {

/// Builds the document as the library's own reader does, but counts the depth and keeps the
/// byte position of the first error (the library's exceptions carry none for a number
/// overflow).
template <class Json> class CheckedReader {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;

    CheckedReader(Json& out, int maxDepth) : _dom(out, false), _maxDepth(maxDepth) {}

    bool null() { return _dom.null(); }
    bool boolean(bool v) { return _dom.boolean(v); }
    bool number_integer(typename Json::number_integer_t v) { return _dom.number_integer(v); }
    bool number_unsigned(typename Json::number_unsigned_t v) { return _dom.number_unsigned(v); }
    bool number_float(typename Json::number_float_t v, const typename Json::string_t& s) {
        return _dom.number_float(v, s);
    }
    bool string(typename Json::string_t& v) { return _dom.string(v); }
    bool binary(typename Json::binary_t& v) { return _dom.binary(v); }
    bool key(typename Json::string_t& v) { return _dom.key(v); }
    // Enter runs first, so the builder never receives a container past the limit; returning false
    // makes the library stop parsing there.
    bool start_object(std::size_t n) { return Enter() && _dom.start_object(n); }
    bool end_object() {
        --_depth;
        return _dom.end_object();
    }
    bool start_array(std::size_t n) { return Enter() && _dom.start_array(n); }
    bool end_array() {
        --_depth;
        return _dom.end_array();
    }
    // Records the error instead of passing it to the builder; false ends the parse.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& e) {
        Fail(position, e.what());
        return false;
    }
    void Fail(std::size_t at, std::string_view why) {
        // The first failure wins, so a later one cannot replace its position or message.
        if (failed) return;
        failed = true;
        position = at;
        // "[json.exception.out_of_range.406] number overflow ..." -> "number overflow ..."
        if (why.rfind("[json.exception.", 0) == 0)
            if (const std::size_t close = why.find("] "); close != std::string_view::npos) why.remove_prefix(close + 2);
        // The place is given separately, in the same words.
        if (why.rfind("parse error at ", 0) == 0)
            if (const std::size_t colon = why.find(": "); colon != std::string_view::npos) why.remove_prefix(colon + 2);
        message = why;
    }

    bool failed = false;
    std::size_t position = 0;
    std::string message;

private:
    bool Enter() {
        // With a limit of 2, the third nested bracket raises the depth to 3 and is refused. The
        // depth is not lowered again, because parsing ends there.
        if (++_depth <= _maxDepth) return true;
        // The start callbacks receive no byte position, so 0 stands for unknown. Parse recognises
        // this message by its opening words, so the two texts must change together.
        Fail(0, "nested deeper than " + std::to_string(_maxDepth) + " levels");
        return false;
    }

    Dom _dom;
    int _depth = 0;
    int _maxDepth;
};

void Place(std::string_view text, std::size_t byte, JsonTextError& error) {
    error.line = 1;
    error.column = 1;
    // The library counts the offending character as read; point at it, not past it.
    const std::size_t end = byte > 0 ? byte - 1 : 0;
    for (std::size_t i = 0; i < end && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++error.line;
            error.column = 1;
        } else {
            ++error.column;
        }
    }
}

/// The byte offset after the opening bracket that first exceeds `maxDepth` (strings skipped).
std::size_t DepthPosition(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is stepped over, so an escaped quote does not end
            // the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // One past the index matches the library's counting: for "[[[" and a limit of 2, the
            // bracket at index 2 returns 3, which Place reports as column 3.
            if (++depth > maxDepth) return i + 1;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return 0;
}

template <class Json>
bool Parse(std::string_view text, Json& out, JsonTextError& error, int maxDepth) {
    out = Json();
    CheckedReader<Json> reader(out, maxDepth);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const std::exception& e) {
        // The document builder itself refuses (an excessive size, no memory); no position.
        reader.Fail(0, e.what());
    }
    if (ok && !reader.failed) return true;
    // Drops the part of the document built before the failure.
    out = Json();
    std::size_t at = reader.position;
    if (at == 0 && reader.message.rfind("nested deeper", 0) == 0) at = DepthPosition(text, maxDepth);
    Place(text, at, error);
    error.message = reader.failed ? reader.message : "malformed JSON";
    return false;
}

} // namespace

std::string JsonTextError::ToString() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

bool ParseJsonText(std::string_view text, nlohmann::json& out, JsonTextError& error, int maxDepth) {
    return Parse(text, out, error, maxDepth);
}

bool ParseJsonText(std::string_view text, nlohmann::ordered_json& out, JsonTextError& error, int maxDepth) {
    return Parse(text, out, error, maxDepth);
}

} // namespace engine
