// Everything the game writes lands in its data folder: the folder comes from the platform (here
// the desktop's XDG_DATA_HOME), never from the working directory or the home folder directly.
#include "tests/support/Process.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Roots {
    testsupport::TempDir tmp;
    std::string data = tmp.path + "/xdg", home = tmp.path + "/home", cwd = tmp.path + "/cwd",
                out = tmp.path + "/out";
    Roots() {
        for (const auto& d : {data, home, cwd, out})
            fs::create_directories(d);
    }
    /// The game started from `cwd` with the other roots as its environment, no --data-dir.
    testsupport::ProcessResult Run(std::vector<std::string> args) const {
        std::vector<std::string> argv = {
            "env",        "-C", cwd, "HOME=" + home, "XDG_DATA_HOME=" + data, "SDL_VIDEODRIVER=offscreen",
            testsupport::KwimboBinary()};
        argv.insert(argv.end(), args.begin(), args.end());
        return testsupport::RunProcess(argv, 120);
    }
    /// Every file under the temporary root that lies outside `allowed`.
    std::vector<std::string> FilesOutside(const std::vector<std::string>& allowed) const {
        std::vector<std::string> stray;
        for (const auto& e : fs::recursive_directory_iterator(tmp.path)) {
            if (!e.is_regular_file()) continue;
            const std::string p = e.path().string();
            bool ok = false;
            for (const auto& a : allowed)
                ok = ok || p.rfind(a, 0) == 0;
            if (!ok) stray.push_back(p);
        }
        return stray;
    }
};

TEST(DataFolder, AHeadlessAndAWindowedRunWriteOnlyUnderThePlatformsDataFolder) {
    Roots roots;
    const std::string folder = roots.data + "/kwimbo/";
    auto sim = roots.Run({"sim", "--games", "1", "--seed", "3"});
    ASSERT_EQ(sim.exitCode, 0) << sim.err;
    const std::string shot = roots.out + "/shot.png";
    auto play = roots.Run({"--seed", "3", "--screenshot", shot, "--at", "2"});
    ASSERT_EQ(play.exitCode, 0) << play.err;

    EXPECT_TRUE(fs::exists(folder + "kwimbo.log"));
    EXPECT_TRUE(fs::exists(folder + "prefs.sqlite3"));
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_EQ(roots.FilesOutside({folder, shot}), std::vector<std::string>{});
}

TEST(DataFolder, WithNoPlatformFolderTheGameAsksForOneInsteadOfUsingTheWorkingDirectory) {
    Roots roots;
    auto r = testsupport::RunProcess(
        {"env", "-C", roots.cwd, "-u", "HOME", "-u", "XDG_DATA_HOME", testsupport::KwimboBinary(), "sim", "--games", "1"},
        60);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--data-dir"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(roots.cwd));
}

} // namespace
