/*
 * Fills the two configuration records from JSON text and lists the members of that text that no
 * field would take. Loading goes from a resource path to the asset's text and then through the
 * same Read as the text-based functions, so read errors have one form. The unknown-member search
 * is a separate pass: it parses the text again and walks it beside a default-constructed record,
 * so it does not depend on an earlier read.
 */
#include "game/core/ConfigAssets.h"

#include "engine/core/Resources.h"
#include "engine/storage/JsonRecord.h"

#include <set>

namespace Pobbin::Game {

// The unknown-member search takes a record's names from these lists, so a struct field left out
// here would be reported as unknown.
KWIMBO_RECORD_FIELDS(KwimboAIDifficulty, name, candidates, aimError, forceError, thinkingDelay)
KWIMBO_RECORD_FIELDS(KwimboAIConfiguration, aiName, difficulty, candidates, aimError, forceError, thinkingDelay)
KWIMBO_RECORD_FIELDS(GradientColorKey, time, r, g, b, a)
KWIMBO_RECORD_FIELDS(ColorGradient, colorKeys)
KWIMBO_RECORD_FIELDS(GameplayParams, maxRoundsPerGame, cameraDistance, cameraHeight, spectatorCameraDistance,
                     spectatorCameraHeight, cameraRotationSpeed, waterHeight, endRoundPoints,
                     rankingScrollSpeed, countDownGradient, tapMaxTime, tapMaxDistance, dragDistance,
                     rotationSpeed, minDistToStop, factorSpin, minShootPercent, maxShootForce,
                     playerFallLimit, playerFallTimeLimit, playerMoveTimeLimit, playersIcons, playersSkins, smallTrampolineUpForce,
                     bigTrampolineUpForce, bigTrampolineSlowDown, bigTrampolineThreshold, aiConfigurations,
                     aiNames, aiDifficulties)
KWIMBO_RECORD_FIELDS(LevelProgression::LevelData, levelName, timeLimit, forcedTimeLimit, coupsEarned)
KWIMBO_RECORD_FIELDS(LevelProgression, levels)

GameplayParams::GameplayParams() : dragDistance(300) {}

namespace {

template <class T> ConfigLoadResult Read(std::string_view text, const std::string& source, T& out) {
    if (engine::StorageResult r = engine::JsonUtility::FromJsonOverwrite(text, out); !r)
        return {false, source + ": " + r.Reason()};
    return {};
}

// The resolved file name only labels read errors. TryLoadText decides whether the asset exists,
// and a missing one leaves `out` untouched.
template <class T> ConfigLoadResult Load(std::string_view resourcePath, T& out) {
    const std::string file = engine::Resources::Resolve(resourcePath);
    auto text = engine::Resources::TryLoadText(resourcePath);
    if (!text)
        return {false, "asset \"" + std::string(resourcePath) + "\" not found (looked in " +
                           engine::Resources::Root() + ")"};
    return Read(*text, file, out);
}

// --- unknown members --------------------------------------------------------------------

template <class T>
void CollectUnknown(const nlohmann::json& j, const T& record, const std::string& path,
                    std::vector<std::string>& out);

// The field's static type picks the branch: a record is searched by name and a vector of records
// entry by entry, while numbers, strings and vectors of those end the search.
template <class V>
void CollectUnknownValue(const nlohmann::json& j, const V& sample, const std::string& path,
                         std::vector<std::string>& out) {
    if constexpr (engine::json_detail::Record<V>) {
        CollectUnknown(j, sample, path, out);
    } else if constexpr (engine::json_detail::IsVector<V>::value) {
        using E = typename V::value_type;
        if constexpr (engine::json_detail::Record<E>) {
            if (!j.is_array()) return;
            // One default element is compared with each array entry: only its field names matter,
            // and the sample's own vector may be shorter than the array.
            const E element{};
            for (size_t i = 0; i < j.size(); ++i)
                CollectUnknown(j[i], element, path + "[" + std::to_string(i) + "]", out);
        }
    }
}

template <class T>
void CollectUnknown(const nlohmann::json& j, const T& record, const std::string& path,
                    std::vector<std::string>& out) {
    // A value that is not an object has no member names to compare; reading the record is what
    // reports a wrong type.
    if (!j.is_object()) return;
    std::set<std::string> known;
    // The visit recurses while it gathers names, so nested findings come before this level's own.
    // In {"levels":[{"levelNam":"A"}]} the path grows to levels[0] and the line is "levels[0]:
    // levelNam"; a stray "foo" at the top gives "(top): foo".
    KwimboVisitRecord(record, [&](const char* name, const auto& field) {
        known.insert(name);
        if (auto it = j.find(name); it != j.end())
            CollectUnknownValue(*it, field, path.empty() ? std::string(name) : path + "." + name, out);
    });
    for (const auto& [key, value] : j.items())
        if (!known.count(key)) out.push_back((path.empty() ? std::string("(top)") : path) + ": " + key);
}

template <class T> std::vector<std::string> Unknown(std::string_view text) {
    std::vector<std::string> out;
    nlohmann::json j;
    // Malformed text gives an empty list, not an error; the reason comes from the matching Read
    // function.
    if (!engine::json_detail::Parse(text, j)) return out;
    const T sample{};
    CollectUnknown(j, sample, "", out);
    return out;
}

} // namespace

ConfigLoadResult ReadGameplayParams(std::string_view text, const std::string& source, GameplayParams& out) {
    return Read(text, source, out);
}
ConfigLoadResult ReadLevelProgression(std::string_view text, const std::string& source,
                                      LevelProgression& out) {
    return Read(text, source, out);
}
ConfigLoadResult LoadGameplayParams(std::string_view resourcePath, GameplayParams& out) {
    return Load(resourcePath, out);
}
ConfigLoadResult LoadLevelProgression(std::string_view resourcePath, LevelProgression& out) {
    return Load(resourcePath, out);
}
std::vector<std::string> UnknownGameplayParamsKeys(std::string_view text) {
    return Unknown<GameplayParams>(text);
}
std::vector<std::string> UnknownLevelProgressionKeys(std::string_view text) {
    return Unknown<LevelProgression>(text);
}

} // namespace Pobbin::Game
