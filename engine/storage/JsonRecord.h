#pragma once
/// The JSON record serialiser: a record declares its persisted fields once, in order, and is
/// then written as compact JSON and overwritten from JSON text.
///
///     struct PlayerData { int _level = 1; int _coins = 100; bool tutorialCompleted = false; };
///     KWIMBO_RECORD_FIELDS(PlayerData, _level, _coins, tutorialCompleted)
///
///     std::string text = engine::JsonUtility::ToJson(data);  // {"_level":1,"_coins":100,...}
///     if (auto r = engine::JsonUtility::FromJsonOverwrite(text, data); !r) Log::Error(r.Reason());
///
/// Field types: bool, integers (8 to 64 bits, signed or unsigned), enumerations (written as
/// their number), float, double, std::string, std::vector of any of these, and other records
/// (nested objects). Floats and doubles are written with the shortest text that reads back to
/// the same value; non-finite ones are written as null (JSON has no infinity) and null reads
/// back into a float or double field as NaN.
///
/// Include this header only where records are declared or (de)serialised: it brings in
/// nlohmann/json.
#include "engine/storage/FloatConversion.h"
#include "engine/storage/StorageResult.h"

#include <nlohmann/json.hpp>

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Declaring a record

/// Declares `Type`'s persisted fields in the order they are written. Place it after the struct,
/// in the struct's namespace. A derived record lists the inherited fields it persists first.
#define KWIMBO_RECORD_FIELDS(Type, ...)                                                                      \
    template <class KwimboVisitor> inline void KwimboVisitRecord(Type& record, KwimboVisitor&& visit) {      \
        KWIMBO_DETAIL_FOR_EACH(KWIMBO_DETAIL_VISIT_FIELD, __VA_ARGS__)                                       \
    }                                                                                                        \
    template <class KwimboVisitor>                                                                           \
    inline void KwimboVisitRecord(const Type& record, KwimboVisitor&& visit) {                               \
        KWIMBO_DETAIL_FOR_EACH(KWIMBO_DETAIL_VISIT_FIELD, __VA_ARGS__)                                       \
    }

/// The same, placed inside the class body, for records whose fields are private.
#define KWIMBO_RECORD_FIELDS_FRIEND(Type, ...)                                                               \
    template <class KwimboVisitor> friend void KwimboVisitRecord(Type& record, KwimboVisitor&& visit) {      \
        KWIMBO_DETAIL_FOR_EACH(KWIMBO_DETAIL_VISIT_FIELD, __VA_ARGS__)                                       \
    }                                                                                                        \
    template <class KwimboVisitor>                                                                           \
    friend void KwimboVisitRecord(const Type& record, KwimboVisitor&& visit) {                               \
        KWIMBO_DETAIL_FOR_EACH(KWIMBO_DETAIL_VISIT_FIELD, __VA_ARGS__)                                       \
    }

/// Earlier names under which fields of `Type` may appear in stored text, as
/// `{"field", "earlierName"}` pairs. Read only when the field's own name is absent; never
/// written. Place after the struct, in its namespace.
#define KWIMBO_RECORD_FORMER_NAMES(Type, ...)                                                                \
    inline constexpr auto KwimboRecordFormerNames(const Type*) {                                             \
        return std::to_array<::engine::FormerName>({__VA_ARGS__});                                           \
    }

// A preprocessor for-each: the nested expansions rescan enough times for several hundred fields.
#define KWIMBO_DETAIL_VISIT_FIELD(field) visit(#field, record.field);
#define KWIMBO_DETAIL_PARENS ()
#define KWIMBO_DETAIL_EXPAND(...)                                                                            \
    KWIMBO_DETAIL_EXPAND4(KWIMBO_DETAIL_EXPAND4(KWIMBO_DETAIL_EXPAND4(KWIMBO_DETAIL_EXPAND4(__VA_ARGS__))))
#define KWIMBO_DETAIL_EXPAND4(...)                                                                           \
    KWIMBO_DETAIL_EXPAND3(KWIMBO_DETAIL_EXPAND3(KWIMBO_DETAIL_EXPAND3(KWIMBO_DETAIL_EXPAND3(__VA_ARGS__))))
#define KWIMBO_DETAIL_EXPAND3(...)                                                                           \
    KWIMBO_DETAIL_EXPAND2(KWIMBO_DETAIL_EXPAND2(KWIMBO_DETAIL_EXPAND2(KWIMBO_DETAIL_EXPAND2(__VA_ARGS__))))
#define KWIMBO_DETAIL_EXPAND2(...)                                                                           \
    KWIMBO_DETAIL_EXPAND1(KWIMBO_DETAIL_EXPAND1(KWIMBO_DETAIL_EXPAND1(KWIMBO_DETAIL_EXPAND1(__VA_ARGS__))))
#define KWIMBO_DETAIL_EXPAND1(...) __VA_ARGS__
#define KWIMBO_DETAIL_FOR_EACH(macro, ...)                                                                   \
    __VA_OPT__(KWIMBO_DETAIL_EXPAND(KWIMBO_DETAIL_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define KWIMBO_DETAIL_FOR_EACH_STEP(macro, first, ...)                                                       \
    macro(first) __VA_OPT__(KWIMBO_DETAIL_FOR_EACH_AGAIN KWIMBO_DETAIL_PARENS(macro, __VA_ARGS__))
#define KWIMBO_DETAIL_FOR_EACH_AGAIN() KWIMBO_DETAIL_FOR_EACH_STEP

namespace engine {

/// A field's earlier name in stored text (see KWIMBO_RECORD_FORMER_NAMES).
struct FormerName {
    std::string_view field;
    std::string_view former;
};

namespace json_detail {

// --- primitives, in JsonRecord.cpp -------------------------------------------------------

/// Appends `text` as a JSON string; invalid UTF-8 becomes U+FFFD so the text always reads back.
void AppendString(std::string& out, std::string_view text);
void AppendInt(std::string& out, std::int64_t value);
void AppendUInt(std::string& out, std::uint64_t value);
void AppendFloat(std::string& out, float value);
void AppendDouble(std::string& out, double value);
StorageResult Parse(std::string_view text, nlohmann::json& out);
/// "an integer", "a string", …: for error messages.
const char* Describe(const nlohmann::json& value);

struct ReadError {
    std::string path;    // "m_data[2].endPoint"
    std::string message; // "expected an integer, got a string"
};
StorageResult Failure(const ReadError& error);

// --- what a record is ----------------------------------------------------------------------

struct ProbeVisitor {
    template <class V> void operator()(const char*, V&) const {}
};

template <class T>
concept Record = requires(T& record, const T& constRecord) {
    KwimboVisitRecord(record, ProbeVisitor{});
    KwimboVisitRecord(constRecord, ProbeVisitor{});
};

template <class T>
concept HasFormerNames = requires {
    KwimboRecordFormerNames(static_cast<const T*>(nullptr));
};

template <class T> struct IsVector : std::false_type {};
template <class U, class A> struct IsVector<std::vector<U, A>> : std::true_type {};

template <class T>
concept Integer =
    std::is_integral_v<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
    !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

template <class T> inline constexpr bool Unsupported = false;

// --- writing -----------------------------------------------------------------------------

template <class T> void Write(std::string& out, const T& value);

template <Record T> void WriteRecord(std::string& out, const T& record) {
    out.push_back('{');
    bool first = true;
    KwimboVisitRecord(record, [&](const char* name, const auto& field) {
        if (!first) out.push_back(',');
        first = false;
        AppendString(out, name);
        out.push_back(':');
        Write(out, field);
    });
    out.push_back('}');
}

template <class T> void Write(std::string& out, const T& value) {
    if constexpr (std::same_as<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        Write(out, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (Integer<T> && std::is_signed_v<T>) {
        AppendInt(out, value);
    } else if constexpr (Integer<T>) {
        AppendUInt(out, value);
    } else if constexpr (std::same_as<T, float>) {
        AppendFloat(out, value);
    } else if constexpr (std::same_as<T, double>) {
        AppendDouble(out, value);
    } else if constexpr (std::same_as<T, std::string>) {
        AppendString(out, value);
    } else if constexpr (IsVector<T>::value) {
        out.push_back('[');
        bool first = true;
        for (const auto& element : value) {
            if (!first) out.push_back(',');
            first = false;
            Write(out, static_cast<const typename T::value_type&>(element));
        }
        out.push_back(']');
    } else if constexpr (Record<T>) {
        WriteRecord(out, value);
    } else {
        static_assert(Unsupported<T>, "this field type is not supported by the record serialiser");
    }
}

// --- reading -----------------------------------------------------------------------------

template <class T> bool Read(const nlohmann::json& json, T& out, ReadError& error);

inline bool Mismatch(const char* expected, const nlohmann::json& json, ReadError& error) {
    error.message = std::string("expected ") + expected + ", got " + Describe(json);
    return false;
}

template <Record T>
nlohmann::json::const_iterator FindFormer(const nlohmann::json& object, std::string_view field) {
    for (const FormerName& name : KwimboRecordFormerNames(static_cast<const T*>(nullptr))) {
        if (name.field != field) continue;
        auto it = object.find(std::string(name.former));
        if (it != object.end()) return it;
    }
    return object.end();
}

/// Overwrites the fields of `record` that `object` holds; other members are ignored.
template <Record T> bool ReadRecord(const nlohmann::json& object, T& record, ReadError& error) {
    if (!object.is_object()) return Mismatch("an object", object, error);
    bool ok = true;
    KwimboVisitRecord(record, [&](const char* name, auto& field) {
        if (!ok) return;
        auto it = object.find(name);
        if constexpr (HasFormerNames<T>) {
            if (it == object.end()) it = FindFormer<T>(object, name);
        }
        if (it == object.end()) return;
        if (!Read(*it, field, error)) {
            ok = false;
            const bool joinsWithDot = !error.path.empty() && error.path.front() != '[';
            error.path.insert(0, joinsWithDot ? std::string(name) + "." : std::string(name));
        }
    });
    return ok;
}

template <class T> bool Read(const nlohmann::json& json, T& out, ReadError& error) {
    if constexpr (std::same_as<T, bool>) {
        if (!json.is_boolean()) return Mismatch("true or false", json, error);
        out = json.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> number{};
        if (!Read(json, number, error)) return false;
        out = static_cast<T>(number);
        return true;
    } else if constexpr (Integer<T>) {
        if (!json.is_number_integer()) return Mismatch("an integer", json, error);
        const bool fits = json.is_number_unsigned() ? std::in_range<T>(json.get<std::uint64_t>())
                                                    : std::in_range<T>(json.get<std::int64_t>());
        if (!fits) {
            error.message = "integer " + json.dump() + " is out of range";
            return false;
        }
        out = json.is_number_unsigned() ? static_cast<T>(json.get<std::uint64_t>())
                                        : static_cast<T>(json.get<std::int64_t>());
        return true;
    } else if constexpr (std::same_as<T, float> || std::same_as<T, double>) {
        if (json.is_null()) {
            out = std::numeric_limits<T>::quiet_NaN();
            return true;
        }
        if (!json.is_number()) return Mismatch("a number", json, error);
        const double value = json.get<double>();
        if constexpr (std::same_as<T, float>) {
            if (!detail::NarrowToFloat(value, out)) {
                error.message = "number " + json.dump() + " is out of range for a float";
                return false;
            }
        } else {
            out = value;
        }
        return true;
    } else if constexpr (std::same_as<T, std::string>) {
        if (!json.is_string()) return Mismatch("a string", json, error);
        out = json.get_ref<const std::string&>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) return Mismatch("an array", json, error);
        T elements;
        elements.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            typename T::value_type element{}; // a new element: members absent from the text keep defaults
            if (!Read(json[i], element, error)) {
                error.path.insert(0, "[" + std::to_string(i) + "]" +
                                         (error.path.empty() || error.path.front() == '[' ? "" : "."));
                return false;
            }
            elements.push_back(std::move(element));
        }
        out = std::move(elements);
        return true;
    } else if constexpr (Record<T>) {
        return ReadRecord(json, out, error);
    } else {
        static_assert(Unsupported<T>, "this field type is not supported by the record serialiser");
        return false;
    }
}

} // namespace json_detail

namespace JsonUtility {

/// Writes `record` as compact JSON (fields in declaration order, no white space) into `out`,
/// replacing its content and reusing its capacity.
template <json_detail::Record T> void ToJson(const T& record, std::string& out) {
    out.clear();
    json_detail::WriteRecord(out, record);
}

/// The compact JSON text of `record`.
template <json_detail::Record T> std::string ToJson(const T& record) {
    std::string out;
    ToJson(record, out);
    return out;
}

/// Sets the fields of `record` that `text` holds (unknown members are ignored, missing ones
/// keep their values; a list is replaced as a whole, a nested record is overwritten in the
/// same way). On malformed text or a member of the wrong JSON type, returns the reason and
/// leaves `record` untouched.
template <json_detail::Record T>
[[nodiscard]] StorageResult FromJsonOverwrite(std::string_view text, T& record) {
    nlohmann::json json;
    if (StorageResult parsed = json_detail::Parse(text, json); !parsed) return parsed;
    T updated = record;
    json_detail::ReadError error;
    if (!json_detail::ReadRecord(json, updated, error)) return json_detail::Failure(error);
    record = std::move(updated);
    return StorageResult::Ok();
}

} // namespace JsonUtility

} // namespace engine
