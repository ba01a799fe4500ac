/*
 * Turns analytics values into text, with the locale deciding how numbers look; ToText and the
 * short AppendText both end in the three-argument form.
 */
#include "engine/platform/sdk/Value.h"

#include "engine/platform/Locale.h"

namespace engine::sdk {

void AppendText(std::string& out, const Value& value, const Locale& locale) {
    // The cases follow the order of types in the Value variant and must change with it.
    switch (value.index()) {
    case 0:
        break;
    case 1:
        out += std::get<bool>(value) ? "True" : "False";
        break;
    case 2:
        locale.AppendInt(out, std::get<std::int32_t>(value));
        break;
    case 3:
        locale.AppendInt(out, std::get<std::int64_t>(value));
        break;
    case 4:
        locale.AppendFloat(out, std::get<float>(value));
        break;
    case 5:
        locale.AppendDouble(out, std::get<double>(value));
        break;
    default:
        out += std::get<std::string>(value);
        break;
    }
}

void AppendText(std::string& out, const Value& value) {
    AppendText(out, value, Locale::Current());
}

std::string ToText(const Value& value) {
    // Stays empty for null, so null and empty text look the same.
    std::string out;
    AppendText(out, value);
    return out;
}

} // namespace engine::sdk
