// The game binary driven by a recorded script as a player would: the main menu's Play starts a
// game, the game is played out to the final standings and the way home, and the menu comes back
// as it was at launch. The screenshot run draws only its last frame, so the whole game takes
// seconds.
#include "tests/support/Process.h"
#include "tests/support/Paths.h"

#include "engine/storage/KeyValueStore.h"

#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

/// A device that has played the tutorial already, so Play starts a normal game.
void TutorialDone(const std::string& dataDir) {
    std::filesystem::create_directories(dataDir);
    auto store = engine::KeyValueStore::Open(dataDir + "/prefs.sqlite3");
    ASSERT_TRUE(store);
    store->SetString("PLAYER_DATA",
                     R"({"_level":1,"_coins":100,"_gems":100,"_lifes":100,"tutorialCompleted":true})");
    ASSERT_TRUE(store->Save());
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(MenuRun, PlayStartsAGameThatEndsInTheStandingsAndLeadsBackToTheSameMenu) {
    testsupport::TempDir dir;
    const std::string data = dir.path + "/data";
    TutorialDone(data);
    // The phone's Play button sits at the bottom centre (540, 360 from the bottom-left); with
    // this seed the final ranking is up by 300 s, its Home button right of centre (790, 260).
    const std::string script = dir.path + "/play.script";
    std::ofstream(script) << "5.0 press 540 360\n5.1 release 540 360\n"
                          << "300.0 press 790 260\n300.1 release 790 260\n";
    const std::string png = dir.path + "/home.png";
    auto r = testsupport::RunProcess({testsupport::KwimboBinary(), "--data-dir", data, "--device", "phone", "--seed", "3",
                                      "--script", script, "--screenshot", png, "--at", "312"},
                                     240);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(data + "/kwimbo.log");
    std::stringstream log;
    log << in.rdbuf();
    const std::string text = log.str();
    EXPECT_EQ(Count(text, "Random Level"), 4) << "a whole game of four rounds";
    EXPECT_EQ(Count(text, "Main menu ready"), 2) << "the menu at launch and after the game";

    // The menu after the game: the logo's coral badge, the green Play button and the sky.
    int w = 0, h = 0, channels = 0;
    unsigned char* p = stbi_load(png.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(p, nullptr);
    int coral = 0, green = 0;
    for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; x += 4) {
            const unsigned char* c = p + (static_cast<size_t>(y) * w + x) * 4;
            if (y < h / 2 && c[0] > 230 && c[1] > 110 && c[1] < 160 && c[2] > 70 && c[2] < 115) ++coral;
            if (y > h / 2 && c[1] > 170 && c[0] < 90 && c[2] < 120) ++green;
        }
    stbi_image_free(p);
    EXPECT_GT(coral, 1000) << "the logo";
    EXPECT_GT(green, 1000) << "the Play button";
}

} // namespace
