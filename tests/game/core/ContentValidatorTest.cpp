/*
 * Runs ValidateContent over the shipped content, which must give no violation, and over damaged
 * copies of it, where each fault must be reported with its file, field and message. The fixture
 * copies the whole content folder into the harness's data directory and points the resource root
 * at the copy, so the tests can overwrite files without touching the originals. A test writes its
 * broken files, validates, and searches the returned list with Has. Some tests also check the
 * number of violations, so that one fault does not set off further reports.
 */
#include "game/core/ContentValidator.h"

#include "engine/app/Harness.h"
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Pobbin::Game::ContentViolation;
using Pobbin::Game::ValidateContent;

TEST(ContentValidatorTest, TheShippedContentHasNoViolation) {
    const auto violations = ValidateContent();
    // One failure for each violation, so a single run lists them all.
    for (const auto& v : violations)
        ADD_FAILURE() << Pobbin::Game::ToString(v);
}

// Holds a private copy of the content for each test. The harness is a member and therefore exists
// before SetUp, which needs its data directory, and is destroyed only after TearDown has put the
// root back.
class BrokenContent : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // Must be read before SetRoot: it is both the source of the copy and the value that
        // TearDown restores.
        _saved = engine::Resources::Root();
        _root = fs::path(h.dataDir()) / "content";
        fs::copy(_saved, _root, fs::copy_options::recursive);
        engine::Resources::SetRoot(_root.string());
    }
    void TearDown() override { engine::Resources::SetRoot(_saved); }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before the next validation reads it.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(_root / rel) << text; }
    /// True if some violation is in a file ending with `file` and names `field` and `text`.
    static bool Has(const std::vector<ContentViolation>& vs, const std::string& file,
                    const std::string& field, const std::string& text) {
        // The file matches by its ending because the copy's full path differs from run to run. The
        // field must match exactly, and the message only has to contain the text.
        for (const auto& v : vs)
            if (v.file.ends_with(file) && v.field == field && v.message.find(text) != std::string::npos)
                return true;
        return false;
    }

    engine::Harness h;
    std::string _saved;
    std::filesystem::path _root;
};

TEST_F(BrokenContent, EachViolationNamesItsFileAndField) {
    // Three AI entries make four players, so four round points and icons are needed, but only
    // three AI names. The four skins are enough and must not be reported. The misspelt camera key
    // has to come back as unknown.
    Write("GameplayParams.json", R"({"maxRoundsPerGame": 4, "endRoundPoints": [10, 7], "playersIcons": [],
        "playersSkins": ["a", "b", "c", "d"], "aiNames": ["A", "B"], "bigTrampolineThreshold": 80,
        "aiConfigurations": [{"aiName": "x"}, {"aiName": "x"}, {"aiName": "x"}], "cameraDistanse": 3})");
    // The second level has a forced limit of 50 above its limit of 30, and the third names a level
    // that has no file.
    Write("LevelProgression.json", R"({"levels": [
        {"levelName": "Tutorial", "timeLimit": 30, "forcedTimeLimit": 5},
        {"levelName": "Level1", "timeLimit": 30, "forcedTimeLimit": 50},
        {"levelName": "Gone", "timeLimit": 30, "forcedTimeLimit": 5}]})");
    // One spawn where four are needed, and no camera objectives at all.
    Write("Levels/Level1.json", R"({"name": "Level1", "components": [{"type": "LevelStage",
        "fields": {"kwimboSpawns": ["A"]}}], "children": [{"name": "A"}]})");
    // No level in the progression names this file; it must be checked all the same.
    Write("Levels/Stray.json", R"({"name": "Stray", "components": [{"type": "Unknown"}]})");
    const auto vs = ValidateContent();
    EXPECT_TRUE(Has(vs, "GameplayParams.json", "endRoundPoints", "needs at least 4")) << vs.size();
    EXPECT_TRUE(Has(vs, "GameplayParams.json", "playersIcons", "needs at least 4"));
    EXPECT_TRUE(Has(vs, "GameplayParams.json", "aiNames", "needs at least 3"));
    EXPECT_TRUE(Has(vs, "GameplayParams.json", "bigTrampolineThreshold", "outside [10"));
    EXPECT_TRUE(Has(vs, "GameplayParams.json", "(top): cameraDistanse", "unknown field"));
    EXPECT_TRUE(Has(vs, "LevelProgression.json", "levels[1].forcedTimeLimit", "timeLimit"));
    EXPECT_TRUE(Has(vs, "LevelProgression.json", "levels[2].levelName", "\"Levels/Gone\" not found"));
    EXPECT_TRUE(Has(vs, "Levels/Level1.json", "LevelStage.kwimboSpawns", "needs 4"));
    EXPECT_TRUE(Has(vs, "Levels/Level1.json", "LevelStage.cameraObjectives", "at least one"));
    EXPECT_TRUE(Has(vs, "Levels/Stray.json", "", "unknown component type \"Unknown\""));
    // Exactly the ten faults above. A higher count would mean that one of them also set off a
    // report somewhere else.
    EXPECT_EQ(vs.size(), 10u);
    for (const auto& v : vs)
        EXPECT_FALSE(v.file.empty());
}

TEST_F(BrokenContent, EveryFileTheGameLoadsIsChecked) {
    // Each row breaks one file: an unknown shape deep in a node tree, a number too large for a
    // double, a prefab without its controller, a bad colour, a text that breaks off, and a reward
    // of 2147483647 above the limit of 1000000. An empty field means that the violation concerns
    // the file as a whole.
    const struct {
        const char* file;
        std::string text;
        const char* place; // the violation's file ending and field
        const char* field;
        const char* message;
    } cases[] = {
        {"Levels/Stray.json", R"({"name": "Stray", "children": [{"name": "Wall", "components": [
             {"type": "PrimitiveBody", "fields": {"shape": "Bx", "motion": "Floating"}}]}]})",
         "Levels/Stray.json", "node \"Wall\" PrimitiveBody.shape", "unknown shape \"Bx\""},
        {"Levels/Huge.json", R"({"name": "Huge", "position": [1e999, 0, 0]})", "Levels/Huge.json", "",
         "number overflow"},
        {"Prefabs/KwimboPlayer.json", R"({"name": "KwimboPlayer"})", "Prefabs/KwimboPlayer.json", "root",
         "no PlayerController"},
        {"Palettes/Default.json", R"({"DarkColor": "purple"})", "Palettes/Default.json", "", "unreadable"},
        {"Analytics/Settings.json", R"({"trackers": [)", "Analytics/Settings.json", "", "line 1"},
        {"LevelProgression.json", R"({"levels": [
             {"levelName": "Tutorial", "timeLimit": 30, "forcedTimeLimit": 5, "coupsEarned": 5},
             {"levelName": "MeadowBend", "timeLimit": 30, "forcedTimeLimit": 5, "coupsEarned": 2147483647}]})",
         "LevelProgression.json", "levels[1].coupsEarned", "outside [0, 1000000]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Kept apart from the text, because a missing file also reads as empty. It decides below
        // whether the file is restored or removed.
        const bool existed = std::filesystem::exists(_root / c.file);
        // Has to be read before Write replaces the file.
        const std::string before = [&] {
            std::ifstream in(_root / c.file);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        Write(c.file, c.text);
        const auto vs = ValidateContent();
        // The streamed lambda runs only when the check fails, and then lists every violation that
        // was found instead.
        EXPECT_TRUE(Has(vs, c.place, c.field, c.message)) << [&] {
            std::string all;
            for (const auto& v : vs)
                all += ToString(v) + "\n";
            return all;
        }();
        // One fault at a time.
        if (existed)
            Write(c.file, before);
        else
            std::filesystem::remove(_root / c.file);
    }
    // Shows that the restoring in the loop worked, so no case was judged with the faults of an
    // earlier one still in place.
    EXPECT_TRUE(ValidateContent().empty()) << "the copy is whole again";
}

TEST_F(BrokenContent, ReminderDefinitionsThatCannotBeScheduled) {
    // These violations carry no field; the place, such as notis[0].hours, is part of the message.
    // In the translation case T has an English text while D has only a German one, so D alone is
    // reported.
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {R"({"notis": {}})", "\"notis\" must be a list"},
        {R"({"notis": [{"title": "x"}]})", "notis[0] needs a non-empty \"id\""},
        {R"({"notis": [{"id": "a", "hours": -1}]})", "notis[0].hours must be a whole number"},
        {R"({"notis": [{"id": "a", "auto": 1}]})", "notis[0].auto must be true or false"},
        {R"({"isTranslateId": true, "notis": [{"id": "a", "title": "T", "description": "D"}],
            "translations": {"en": {"T": "Title"}, "de": {"D": "Text"}}})",
         "the text id \"D\" has no English text"},
        {"{\"notis\": [,]}", "not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each round overwrites the same file, so nothing of the previous case is left.
        Write("Notifications.json", c.text);
        const auto vs = ValidateContent();
        // Has to stop the round on a wrong count, because vs[0] is read below. One fault gives one
        // violation.
        ASSERT_EQ(vs.size(), 1u);
        EXPECT_TRUE(Has(vs, "Notifications.json", "", c.says)) << vs[0].message;
    }
}

TEST_F(BrokenContent, TooFewLevelsAndAMalformedAsset) {
    Write("LevelProgression.json",
          R"({"levels": [{"levelName": "Tutorial", "timeLimit": 30, "forcedTimeLimit": 5}]})");
    // Nothing is applied from this malformed text, so the checks go on with the defaults. With no
    // AI entries one player is left, hence "at least 1" icon below where the earlier test needed
    // 4.
    Write("GameplayParams.json", "{\"maxRoundsPerGame\": 4,,}");
    const auto vs = ValidateContent();
    EXPECT_TRUE(Has(vs, "LevelProgression.json", "levels", "needs at least 2"));
    EXPECT_TRUE(Has(vs, "GameplayParams.json", "", "GameplayParams.json: "));
    EXPECT_TRUE(Has(vs, "GameplayParams.json", "playersIcons", "needs at least 1"));
}

} // namespace
