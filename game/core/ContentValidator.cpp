/*
 * Reads the configuration assets, tries the templates, palettes and settings in the content
 * folder, and gathers every problem found into one list instead of stopping at the first. The
 * gameplay parameters come first because the number of configured opponents sets how many icons,
 * skins, points and spawns the later checks demand. One Checker lives through the whole run: it
 * holds the list and remembers which template files were already tried. Templates named by a level
 * or by the code are tried before the folder sweep, so their failures are reported where they are
 * used and not a second time.
 */
#include "game/core/ContentValidator.h"

#include "game/common/Notifications.h"

#include "engine/core/Clock.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "game/core/ConfigAssets.h"
#include "game/core/GameComponentTypes.h"
#include "game/core/LevelStage.h"
#include "game/analytics/AnalyticsModuleSettings.h"
#include "game/analytics/game/GameAnalyticsTracker.h"
#include "game/characters/PlayerController.h"
#include "game/characters/PrimitiveBody.h"
#include "game/presentation/ColorsManager.h"
#include "game/scenes/GameScenes.h"
#include "engine/core/Log.h"
#include "game/opponents/AIManager.h"
#include "game/opponents/KwimboAIController.h"

#include <filesystem>
#include <set>

namespace Pobbin::Game {

namespace {

// Collects the violations of one run. The same instance must serve all checks, since `tried_`
// links the named templates to the later folder sweep.
class Checker {
public:
    std::vector<ContentViolation> out;

    void Add(std::string file, std::string field, std::string message) {
        out.push_back({std::move(file), std::move(field), std::move(message)});
    }
    // Falls back to the resource path when nothing resolves, so a violation about a missing asset
    // still names something.
    static std::string FileOf(std::string_view resourcePath) {
        std::string f = engine::Resources::Resolve(resourcePath);
        return f.empty() ? std::string(resourcePath) : f;
    }

    // Both ends are allowed. A float of 1.5 against 0 and 1 reads "1.500000 is outside [0.000000,
    // 1.000000]". T is deduced from all three values, so the limits must be written in the field's
    // own type, such as 0.0f for a float.
    template <class T> void Range(const std::string& file, const char* field, T value, T min, T max) {
        if (value < min || value > max)
            Add(file, field,
                std::to_string(value) + " is outside [" + std::to_string(min) + ", " + std::to_string(max) +
                    "]");
    }

    /// Loads a template, instantiates it in a scratch world and hands its root to `inspect`.
    template <class F>
    /// A failure is reported at the place that names the template (`usedInFile`, `usedBy`).
    void Template(const std::string& resourcePath, const std::string& usedInFile, const std::string& usedBy,
                  F&& inspect) {
        // Recorded before the load, so a template that fails here is also skipped by
        // AllTemplatesIn and its error appears once, at the place that uses it.
        if (std::string file = engine::Resources::Resolve(resourcePath); !file.empty()) tried_.insert(file);
        engine::TemplateLoadResult loaded = engine::Template::Load(resourcePath);
        if (!loaded) {
            Add(usedInFile, usedBy, loaded.error);
            return;
        }
        // The clock is declared before the world that is built on it, so it is destroyed after it.
        engine::SimulatedClock clock;
        engine::World world(clock);
        engine::GameObject& root = loaded.value->Instantiate(nullptr);
        // The geometry check runs for any template that loads, whatever `inspect` then finds
        // missing on the root.
        Bodies(loaded.value->source(), root);
        inspect(loaded.value->source(), root);
    }

    /// Every .json below `folder` of the content is a template and must read.
    void AllTemplatesIn(const std::string& folder) {
        namespace fs = std::filesystem;
        // This sweep finds templates that no level or constant names. It has to follow the
        // Template calls, which fill `tried_`.
        std::error_code ec;
        const fs::path dir = fs::path(engine::Resources::Root()) / folder;
        // A folder that does not exist is no violation.
        if (!fs::is_directory(dir, ec)) return;
        for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            // The comparison is on the path's exact text, so a file is skipped only when Resolve
            // spelled it the same way as this iterator.
            if (tried_.count(entry.path().string())) continue;
            // Turns the file back into a resource path: <root>/Levels/Sub/A.json becomes
            // Levels/Sub/A, with forward slashes on each platform.
            const fs::path rel = fs::relative(entry.path(), engine::Resources::Root(), ec);
            std::string resourcePath = (rel.parent_path() / rel.stem()).generic_string();
            engine::TemplateLoadResult loaded = engine::Template::Load(resourcePath);
            if (!loaded) {
                // Nothing is known to refer to this template, so the field stays empty and the
                // violation concerns the whole file.
                Add(entry.path().string(), "", loaded.error);
                continue;
            }
            engine::SimulatedClock clock;
            engine::World world(clock);
            Bodies(loaded.value->source(), loaded.value->Instantiate(nullptr));
        }
    }

    /// The level geometry's words the game understands: a misspelt shape would build nothing.
    void Bodies(const std::string& file, engine::GameObject& root) {
        static const std::set<std::string> shapes = {"Box", "Sphere", "Ramp", "Cylinder", "Rail", "Creature", "Water", "Flag"};
        static const std::set<std::string> combines = {"Average", "Minimum", "Multiply", "Maximum"};
        static const std::set<std::string> motions = {"Static", "Kinematic", "Dynamic"};
        // Walks the tree depth first with its own stack, starting with the root itself, so the
        // depth of a template does not use up the call stack.
        std::vector<engine::Transform*> stack{&root.transform()};
        while (!stack.empty()) {
            engine::Transform* t = stack.back();
            stack.pop_back();
            // Children are pushed before the component test below; otherwise a plain grouping node
            // without a PrimitiveBody would hide everything under it.
            for (engine::Transform* child : t->children())
                stack.push_back(child);
            const auto* body = t->gameObject().GetComponent<PrimitiveBody>();
            if (!body) continue;
            const std::string where = "node \"" + t->gameObject().name + "\" PrimitiveBody.";
            if (!shapes.count(body->shape)) Add(file, where + "shape", "unknown shape \"" + body->shape + "\"");
            if (!combines.count(body->bounceCombine))
                Add(file, where + "bounceCombine", "unknown combine \"" + body->bounceCombine + "\"");
            if (!motions.count(body->motion)) Add(file, where + "motion", "unknown motion \"" + body->motion + "\"");
            // The joined name is a temporary that lives until the call ends, which is enough
            // because Range copies it into a violation if it needs it.
            Range(file, (where + "friction").c_str(), body->friction, 0.0f, 10.0f);
            Range(file, (where + "bounciness").c_str(), body->bounciness, 0.0f, 1.0f);
        }
    }

private:
    std::set<std::string> tried_; ///< template files already checked
};

} // namespace

std::vector<ContentViolation> ValidateContent() {
    // Registration comes first because the templates instantiated below are made of the game's own
    // components.
    RegisterGameComponentTypes();
    Checker c;

    GameplayParams params;
    const std::string paramsFile = Checker::FileOf("GameplayParams");
    if (auto text = engine::Resources::TryLoadText("GameplayParams")) {
        // A failed read leaves `params` at its defaults and the checks go on with those, so one
        // unreadable file can bring follow-up violations about missing entries.
        if (ConfigLoadResult r = ReadGameplayParams(*text, paramsFile, params); !r)
            c.Add(paramsFile, "", r.error);
        // Runs even after a failed read: a member of the wrong type does not hide misspelt names
        // elsewhere in the text.
        for (const std::string& key : UnknownGameplayParamsKeys(*text))
            c.Add(paramsFile, key, "unknown field (misspelt?)");
    } else {
        c.Add(paramsFile, "", "missing");
    }
    LevelProgression progression;
    const std::string levelsFile = Checker::FileOf("LevelProgression");
    if (auto text = engine::Resources::TryLoadText("LevelProgression")) {
        if (ConfigLoadResult r = ReadLevelProgression(*text, levelsFile, progression); !r)
            c.Add(levelsFile, "", r.error);
        for (const std::string& key : UnknownLevelProgressionKeys(*text))
            c.Add(levelsFile, key, "unknown field (misspelt?)");
    } else {
        c.Add(levelsFile, "", "missing");
    }

    const int opponents = static_cast<int>(params.aiConfigurations.size());
    // The player plus one character per AI configuration. With 3 configurations this is 4, so
    // icons, skins, round points and spawns need 4 entries and aiNames needs 3.
    const int characters = 1 + opponents;
    // Reports a list that is too short; extra entries are accepted.
    const auto need = [&](const char* field, size_t have, int wanted, const std::string& why) {
        if (static_cast<int>(have) < wanted)
            c.Add(paramsFile, field,
                  "has " + std::to_string(have) + " entries, needs at least " + std::to_string(wanted) +
                      " (" + why + ")");
    };

    // --- GameplayParams ----------------------------------------------------------------------
    need("playersIcons", params.playersIcons.size(), std::max(1, characters),
         "one per character, entry 0 the player's");
    need("playersSkins", params.playersSkins.size(), std::max(1, characters),
         "one per character, entry 0 the player's");
    need("aiNames", params.aiNames.size(), opponents, "a different name per opponent");
    need("endRoundPoints", params.endRoundPoints.size(), characters, "one per arrival rank");
    if (params.maxRoundsPerGame < 1) c.Add(paramsFile, "maxRoundsPerGame", "must be at least 1");
    c.Range(paramsFile, "minShootPercent", params.minShootPercent, 0.0f, 1.0f);
    c.Range(paramsFile, "bigTrampolineSlowDown", params.bigTrampolineSlowDown, 0.0f, 1.0f);
    c.Range(paramsFile, "bigTrampolineThreshold", params.bigTrampolineThreshold, 10.0f, 50.0f);
    // A file that leaves this field out passes, since the GameplayParams constructor sets 300.
    if (params.dragDistance <= 0) c.Add(paramsFile, "dragDistance", "must be above 0");

    // --- LevelProgression and the level templates ----------------------------------------------
    if (progression.levels.size() < 2)
        c.Add(levelsFile, "levels",
              "has " + std::to_string(progression.levels.size()) +
                  " entries, needs at least 2 (the tutorial level and one playable level)");
    // Entries that exist are checked even when the list is too short.
    for (size_t i = 0; i < progression.levels.size(); ++i) {
        const LevelProgression::LevelData& level = progression.levels[i];
        // Built like the paths of the unknown-member search, so both kinds of finding name an
        // entry as levels[0].
        const std::string field = "levels[" + std::to_string(i) + "]";
        if (level.levelName.empty()) {
            c.Add(levelsFile, field + ".levelName", "is empty");
            // Without a name there is no template path to build; the entry's other checks are
            // skipped as well.
            continue;
        }
        if (level.timeLimit <= 0) c.Add(levelsFile, field + ".timeLimit", "must be above 0");
        // Both ends are valid: with a timeLimit of 60, 0 and 60 pass while 61 is reported.
        if (level.forcedTimeLimit < 0 || level.forcedTimeLimit > level.timeLimit)
            c.Add(levelsFile, field + ".forcedTimeLimit", "must be from 0 to the level's timeLimit");
        // Far beyond any pay-out the game plans, far below where a balance would need to saturate.
        c.Range(levelsFile, (field + ".coupsEarned").c_str(), level.coupsEarned, 0, 1000000);
        // The level's name is also its template's file name. A template that does not load is
        // reported against the levels file, while faults inside it are reported against the
        // template. The lambda may capture by reference because Template calls it before
        // returning.
        c.Template(
            "Levels/" + level.levelName, levelsFile, field + ".levelName",
            [&](const std::string& file, engine::GameObject& root) {
                const LevelStage* stage = root.GetComponent<LevelStage>();
                if (!stage) {
                    c.Add(file, "root", "has no LevelStage component");
                    // Leaves only the lambda; the loop goes on with the next level.
                    return;
                }
                if (static_cast<int>(stage->kwimboSpawns.size()) < characters)
                    c.Add(file, "LevelStage.kwimboSpawns",
                          "has " + std::to_string(stage->kwimboSpawns.size()) + " spawns, needs " +
                              std::to_string(characters) + " (one per character)");
                if (stage->cameraObjectives.empty())
                    c.Add(file, "LevelStage.cameraObjectives", "needs at least one point");
                // Goes through pointers to avoid copying the three lists. Each empty reference
                // adds its own violation. `objectives` has no minimum length, unlike the other
                // two.
                for (const auto& list : {&stage->kwimboSpawns, &stage->objectives, &stage->cameraObjectives})
                    for (const auto& node : *list)
                        if (!node) c.Add(file, "LevelStage", "a reference names no node");
            });
    }

    // --- the opponent template ----------------------------------------------------------------
    if (opponents > 0)
        c.Template(AIManager::kDefaultKwimboTemplate, "opponent template", "AIManager.kwimboTemplate",
                   [&](const std::string& file, engine::GameObject& root) {
                       // The component must sit on the root; one on a child node does not count. A
                       // failed load is filed under "opponent template", because the path comes
                       // from a constant and not from a content file.
                       if (!root.GetComponent<Kwimbo::KwimboAIController>())
                           c.Add(file, "root", "has no KwimboAIController component");
                   });

    // --- the player's template ----------------------------------------------------------------
    c.Template(PlayerPrefabPath, "player template", "PlayerPrefabPath",
               [&](const std::string& file, engine::GameObject& root) {
                   if (!root.GetComponent<Kwimbo::PlayerController>())
                       c.Add(file, "root", "has no PlayerController component");
               });

    // --- every template in the template folders reads ------------------------------------------
    c.AllTemplatesIn("Levels");
    c.AllTemplatesIn("Characters");
    c.AllTemplatesIn("Prefabs");

    // --- palettes ------------------------------------------------------------------------------
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path dir = fs::path(engine::Resources::Root()) / "Palettes";
        // If the folder cannot be opened, the error_code overload yields an end iterator and the
        // loop does not run, so palettes are optional.
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            engine::SimulatedClock clock;
            engine::World world(clock);
            auto& colors = world.CreateObject("Palette").AddComponent<ColorsManager>();
            // LoadPalette's result tells only whether it worked, so the reason is taken from the
            // log. The capture has to exist before the call.
            engine::LogCapture log;
            if (!colors.LoadPalette("Palettes/" + entry.path().stem().string())) {
                std::string why;
                for (const auto& line : log.Lines())
                    if (line.level >= engine::LogLevel::Warning) why = line.message;
                // The loop keeps overwriting `why`, so the last message of warning level or above
                // is reported, with a general text if there was none.
                c.Add(entry.path().string(), "", why.empty() ? "cannot be read" : why);
            }
        }
    }

    // --- the analytics module's settings -------------------------------------------------------
    {
        const std::string file = Checker::FileOf(Orvix::Analytics::AnalyticsModuleSettings::SETTINGS_RESOURCE_PATH);
        Orvix::Analytics::GameAnalyticsTracker::Register(); // the game's own tracker type, as at start
        if (auto text = engine::Resources::TryLoadText(Orvix::Analytics::AnalyticsModuleSettings::SETTINGS_RESOURCE_PATH)) {
            // Blank service keys are the desktop build's normal state (the module says so at
            // start); a file the module cannot read is a fault.
            std::string error;
            // Only success matters here; the parsed settings are dropped.
            if (!Orvix::Analytics::AnalyticsModuleSettings::FromJson(*text, error)) c.Add(file, "", error);
        } else {
            c.Add(file, "", "missing");
        }
    }

    // --- the reminders' definitions (optional: without them none is scheduled) ------------------
    if (auto text = engine::Resources::TryLoadText(Notifications::DefinitionsPath)) {
        const std::string file = Checker::FileOf(Notifications::DefinitionsPath);
        Notifications::Definitions definitions;
        if (std::string error; !Notifications::ReadDefinitions(*text, file, definitions, error))
            c.Add(file, "", error.substr(std::min(error.size(), file.size() + 2)));
    }
    // `out` is a member of a local object, so without the explicit move the return would copy the
    // list.
    return std::move(c.out);
}

// An empty field is left out with its separator: "a.json: missing" as against "a.json: levels: is
// empty".
std::string ToString(const ContentViolation& v) {
    std::string s = v.file;
    if (!v.field.empty()) s += ": " + v.field;
    return s + ": " + v.message;
}

} // namespace Pobbin::Game
