#include "engine/storage/JsonRecord.h"

#include "engine/core/JsonText.h"

#include <bit>
#include <charconv>
#include <cmath>

namespace engine::json_detail {

namespace {

constexpr char Hex[] = "0123456789abcdef";
constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD

// Length of the well-formed UTF-8 sequence starting at `s[i]`, or 0 if it is not well formed;
// `consumed` then gets the length of its longest valid prefix (at least 1), which is replaced
// by one U+FFFD as Unicode recommends.
std::size_t SequenceLength(std::string_view s, std::size_t i, std::size_t& consumed) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F; // nothing above U+10FFFF
    }
    consumed = 1;
    if (length == 0) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= s.size()) return 0;
        const unsigned char b = byte(i + k);
        if (k == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return 0;
        consumed = k + 1;
    }
    return length;
}

// Numbers that would read back as integers get ".0", so a float field stays a float in the text
// and -0.0 keeps its sign.
void AppendNumber(std::string& out, const char* begin, const char* end) {
    out.append(begin, end);
    if (std::string_view(begin, static_cast<std::size_t>(end - begin)).find_first_of(".e") ==
        std::string_view::npos)
        out += ".0";
}

} // namespace

void AppendString(std::string& out, std::string_view s) {
    out.push_back('"');
    std::size_t run = 0; // start of the pending run of bytes copied as they are
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            std::size_t consumed = 0;
            if (const std::size_t length = SequenceLength(s, i, consumed)) {
                i += length;
                continue;
            }
            out.append(s.substr(run, i - run));
            out += Replacement;
            i += consumed;
            run = i;
            continue;
        }
        out.append(s.substr(run, i - run));
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out.push_back(Hex[c >> 4]);
            out.push_back(Hex[c & 0xF]);
        }
        run = ++i;
    }
    out.append(s.substr(run));
    out.push_back('"');
}

void AppendInt(std::string& out, std::int64_t value) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void AppendUInt(std::string& out, std::uint64_t value) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void AppendFloat(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char text[64];
    char* end = std::to_chars(text, text + sizeof text, value).ptr;
    // The reader parses numbers as doubles and narrows them. Should the float's shortest text
    // not survive that double rounding, write the double's, which always does.
    double parsed = 0;
    float back = 0;
    std::from_chars(text, end, parsed);
    if (!detail::NarrowToFloat(parsed, back) ||
        std::bit_cast<std::uint32_t>(back) != std::bit_cast<std::uint32_t>(value))
        end = std::to_chars(text, text + sizeof text, static_cast<double>(value)).ptr;
    AppendNumber(out, text, end);
}

void AppendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char text[64];
    AppendNumber(out, text, std::to_chars(text, text + sizeof text, value).ptr);
}

StorageResult Parse(std::string_view text, nlohmann::json& out) {
    if (JsonTextError e; !ParseJsonText(text, out, e)) return StorageResult::Fail("malformed JSON: " + e.ToString());
    return StorageResult::Ok();
}

const char* Describe(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        return "an integer";
    case nlohmann::json::value_t::number_float:
        return "a fractional number";
    case nlohmann::json::value_t::string:
        return "a string";
    case nlohmann::json::value_t::array:
        return "an array";
    case nlohmann::json::value_t::object:
        return "an object";
    default:
        return "an unsupported value";
    }
}

StorageResult Failure(const ReadError& error) {
    if (error.path.empty()) return StorageResult::Fail(error.message);
    return StorageResult::Fail("field \"" + error.path + "\": " + error.message);
}

} // namespace engine::json_detail
