/*
 * Checks the TorvikUtils helpers by value: log lines, hex colours, lists, time and cost texts,
 * vector parsing, geometry, pixel grids, digests and small HTTP reads. Many tests hold a local
 * table of inputs and expected results and walk it in a loop, streaming the input into the failure
 * message so that a failing row can be told from the others. Refusals are read back through a
 * LogCapture that lives only as long as the calls it watches. Tests that move the resource root or
 * the data directory change state shared by the whole process, so they put it back before they
 * delete their temporary folder.
 */
#include "game/common/TorvikUtils.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/DeviceSettings.h"
#include "engine/platform/Md5.h"
#include "tests/engine/platform/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using engine::Color;
using engine::Vector2;
using engine::Vector3;

// --- logging --------------------------------------------------------------------------------

std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int h, int m, int s) {
    // mktime reads these fields as local time, with years counted from 1900 and months from 0: 5
    // March 2024 goes in as 124, 2, 5.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = s;
    // A negative value lets mktime work out whether daylight saving applies on that date. With 0,
    // a summer time could come out an hour off.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// The fourth field is the month, not a fraction of a second: March gives "03" after the seconds.
// An empty message still keeps the stamp and its trailing space.
TEST(TorvikUtilsLog, StampIsHourMinuteSecondMonth) {
    EXPECT_EQ(TorvikUtils::FormatLogLine("Start game", LocalTime(2024, 3, 5, 14, 7, 9)),
              "14:07:09:03: Start game");
    EXPECT_EQ(TorvikUtils::FormatLogLine("", LocalTime(2023, 11, 30, 0, 0, 0)), "00:00:00:11: ");
}

// Both forms of Log write at Info level with a stamp; LogError writes its text bare.
TEST(TorvikUtilsLog, WritesInformationAndErrorLines) {
    engine::LogCapture log;
    TorvikUtils::Log("plain");
    TorvikUtils::Log("coloured", Color::magenta());
    TorvikUtils::LogError("broken");
    const auto lines = log.Lines();
    // Must stop the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(lines.size(), 3u);
    const std::regex stamp(R"(^\d\d:\d\d:\d\d:(0[1-9]|1[0-2]): )");
    EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
    EXPECT_TRUE(std::regex_search(lines[0].message, stamp)) << lines[0].message;
    // The stamp takes 13 characters: four two-digit fields, a colon after each of them, and one
    // space.
    EXPECT_EQ(lines[0].message.substr(13), "plain");
    EXPECT_EQ(lines[1].level, engine::LogLevel::Info);
    // The colour tag wraps the message only, so the stamp stays in front of it.
    EXPECT_EQ(lines[1].message.substr(13), "<color=#FF00FF>coloured</color>");
    EXPECT_EQ(lines[2].level, engine::LogLevel::Error);
    EXPECT_EQ(lines[2].message, "broken");
}

// --- colours and hex ------------------------------------------------------------------------

TEST(TorvikUtilsHex, GetHexGivesOneDigitAndRefusesOtherValues) {
    for (int d = 0; d < 16; ++d)
        EXPECT_EQ(TorvikUtils::GetHex(d), std::string(1, "0123456789ABCDEF"[d]));
    // -1 and 16 lie just outside the accepted range 0..15. A capture made anew for each value
    // proves that each one logs its own error.
    for (int bad : {-1, 16, 255}) {
        engine::LogCapture log;
        EXPECT_EQ(TorvikUtils::GetHex(bad), "");
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GetHex"));
    }
}

TEST(TorvikUtilsHex, RgbToHexOfTheColoursInUseAndOfThoseTheLowDigitRuleCannotWrite) {
    struct Case {
        Color color;
        const char* hex;
    };
    // A channel is rounded as a whole to 0..255 before it is split into digits: 63.75 becomes 64
    // and so "40", 15.9 becomes 16 and so "10", 191.25 becomes 191 and so "BF". NaN counts as 0.
    const Case cases[] = {
        {Color::blue(), "0000FF"},
        {Color::magenta(), "FF00FF"},
        {Color::red(), "FF0000"},
        {Color(0, 0, 0, 0), "000000"},
        {Color(1, 1, 1, 0.3f), "FFFFFF"},             // alpha ignored
        {Color(0.2f, 0.4f, 0.6f), "336699"},          // exact multiples agree with the low-digit rule
        {Color(0.5f, 0.5f, 0.5f), "808080"},          // 127.5: its low digit 15.5 would round to 16
        {Color(0.25f, 15.9f / 255, 0.75f), "4010BF"}, // 63.75 and 15.9 likewise
        {Color(-0.5f, 1.5f, 2), "00FFFF"},            // clamped to 0..1
        {Color(NAN, 0, 1), "0000FF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TorvikUtils::RGBToHex(c.color), c.hex)
            << "(" << c.color.r << ", " << c.color.g << ", " << c.color.b << ")";
    }
}

TEST(TorvikUtilsHex, RgbToHexKeepsTheLowDigitRuleWhereverThatRuleWorks) {
    // The rule as first written: v = channel * 255, digits floor(v / 16) and round-half-even of
    // v mod 16. It fails when that remainder rounds to 16; everywhere else the results agree.
    int comparable = 0;
    // Steps of 1/16384 are exact in a float, so the channel value itself adds no rounding of its
    // own.
    for (int step = 0; step <= 1 << 14; ++step) {
        const float c = static_cast<float>(step) / (1 << 14);
        const float v = c * 255.0f;
        const int high = static_cast<int>(std::floor(v / 16));
        // nearbyint follows the current rounding mode, by default half to even: a remainder of 2.5
        // gives 2, and 15.5 gives 16.
        const int low = static_cast<int>(std::nearbyint(std::fmod(v, 16.0f)));
        const std::string hex = TorvikUtils::RGBToHex(Color(c, 0, 0));
        ASSERT_EQ(hex.size(), 6u);
        // A low digit of 16 has no hex digit. Channel 0.5 is such a case: v is 127.5, its
        // remainder 15.5 rounds to 16, and the step is skipped.
        if (low > 15) continue;
        ++comparable;
        ASSERT_EQ(hex.substr(0, 2), TorvikUtils::GetHex(high) + TorvikUtils::GetHex(low)) << "channel " << c;
    }
    // Guards against a loop that skips nearly everything. Remainders from 15.5 up are one part in
    // 32, so about 15,870 of the 16,385 steps should be compared.
    EXPECT_GT(comparable, 15000);
    // Every byte value reads back as itself.
    for (int n = 0; n < 256; ++n) {
        // Two digits and the terminating zero.
        char expected[3];
        std::snprintf(expected, sizeof expected, "%02X", n);
        // The value sits in the green channel, which is the middle pair of digits.
        ASSERT_EQ(TorvikUtils::RGBToHex(Color(0, n / 255.0f, 0)).substr(2, 2), expected) << n;
    }
}

// Six digits give alpha 1 and eight take alpha from the last pair, in upper or lower case. A
// missing '#', five digits or letters outside the hex range give alpha 0, which no six-digit text
// can produce.
TEST(TorvikUtilsHex, HexToColorParsesOrGivesTransparentBlack) {
    EXPECT_EQ(TorvikUtils::HexToColor("#FF0000"), Color(1, 0, 0, 1));
    EXPECT_EQ(TorvikUtils::HexToColor("#00ff0080"), Color(0, 1, 0, 128 / 255.0f));
    for (const char* bad : {"", "FF0000", "#FF00F", "#FF000", "#XYZ"})
        EXPECT_EQ(TorvikUtils::HexToColor(bad), Color(0, 0, 0, 0)) << bad;
}

// --- lists ----------------------------------------------------------------------------------

TEST(TorvikUtilsLists, ShuffleKeepsTheItemsAndReachesEveryOrder) {
    std::map<std::array<int, 3>, int> seen;
    // With six orders, 6000 runs should give about 1000 each. The limit below is half of that,
    // 500, far beyond the usual spread of some 30, so a fair shuffle practically never fails by
    // chance.
    constexpr int kRuns = 6000;
    for (int run = 0; run < kRuns; ++run) {
        std::array<int, 3> a{1, 2, 3};
        TorvikUtils::Shuffle(a);
        ++seen[a];
    }
    ASSERT_EQ(seen.size(), 6u); // all permutations of {1, 2, 3}, nothing else
    for (const auto& [order, count] : seen)
        EXPECT_GT(count, kRuns / 6 / 2) << order[0] << order[1] << order[2];

    std::vector<int> v(50);
    for (int i = 0; i < 50; ++i)
        v[i] = i;
    // Sorting a copy must bring back 0..49, which shows that no item was lost or doubled. The
    // shuffled order itself is not checked, as any order is valid.
    TorvikUtils::Shuffle(v);
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(sorted[i], i);

    // With no item or one item there is nothing to swap. The deque of strings also shows that the
    // helper is not tied to arrays and vectors of numbers.
    std::vector<int> empty;
    TorvikUtils::Shuffle(empty);
    std::deque<std::string> one{"only"};
    TorvikUtils::Shuffle(one);
    EXPECT_EQ(one.front(), "only");
}

// Items at the front survive. A limit at or above the size changes nothing, and a negative limit
// empties the list just as 0 does.
TEST(TorvikUtilsLists, ReduceListDropsItemsFromTheEnd) {
    struct Case {
        int maxItems;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {10, {1, 2, 3, 4, 5}}, {5, {1, 2, 3, 4, 5}}, {3, {1, 2, 3}}, {0, {}}, {-1, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> v{1, 2, 3, 4, 5};
        TorvikUtils::ReduceList(v, c.maxItems);
        EXPECT_EQ(v, c.expected) << "maxItems " << c.maxItems;
    }
}

// --- time and cost --------------------------------------------------------------------------

TEST(TorvikUtilsTime, FormatTimeByTheFirstRuleThatApplies) {
    struct Case {
        std::chrono::duration<double> t;
        const char* text;
    };
    // A larger unit starts only past its boundary: exactly 60 s still prints its seconds part,
    // "0s", while 61 s prints "1m 1s". Above 24 h and up to 25 h the text is whole hours, so 24 h
    // 30 min is "24h"; past 25 h it turns to days and hours. Fractions are cut, not rounded: 59.9
    // s is "59s".
    const Case cases[] = {
        {0s, "0s"},           {45s, "45s"},           {59.9s, "59s"},
        {60s, "0s"},          {61s, "1m 1s"},         {59min + 59s, "59m 59s"},
        {60min, "0m 0s"},     {90min, "1h 30m"},      {24h, "0h 0m"},
        {24h + 30min, "24h"}, {25h, "25h"},           {25h + 1s, "1d 1h"},
        {26h, "1d 2h"},       {73h + 59min, "3d 1h"}, {-5s, "-5s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TorvikUtils::FormatTime(c.t), c.text) << c.t.count() << " s";
    // Milliseconds convert implicitly to the duration parameter; 61.5 s is then cut to 61.
    EXPECT_EQ(TorvikUtils::FormatTime(std::chrono::milliseconds(61'500)), "1m 1s");
}

// The cost is one gem for each started block of ten minutes: 11 minutes cost 2 and 95 cost 10. The
// overloads for a plain number and for a duration must agree on whole minutes.
TEST(TorvikUtilsTime, GemCostRoundsTenMinuteBlocksUp) {
    struct Case {
        int minutes, cost;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{10, 1}, Case{11, 2}, Case{95, 10}}) {
        EXPECT_EQ(TorvikUtils::CalculateGemCost(c.minutes), c.cost) << c.minutes << " min";
        EXPECT_EQ(TorvikUtils::CalculateGemCost(std::chrono::minutes(c.minutes)), c.cost)
            << c.minutes << " min";
    }
    // The seconds must count before rounding. Cutting 10 min 1 s to whole minutes first would give
    // 1 instead of 2, and 30 s would cost nothing.
    EXPECT_EQ(TorvikUtils::CalculateGemCost(10min + 1s), 2);
    EXPECT_EQ(TorvikUtils::CalculateGemCost(30s), 1);
}

// --- strings and vectors --------------------------------------------------------------------

TEST(TorvikUtilsStrings, StringToVector2ParsesBothFormsAndRefusesOthers) {
    // An optional keeps a refused text apart from a parsed zero vector.
    struct Case {
        const char* text;
        std::optional<Vector2> expected;
    };
    // Brackets and spaces are optional and a third component is ignored. Both numbers must be read
    // to their end, so "1.5x,2" is refused for its trailing letter and "1," for its missing second
    // number.
    const Case cases[] = {
        {"(1.5,2)", Vector2(1.5f, 2)},
        {"1.5,2", Vector2(1.5f, 2)},
        {"(1.50, 2.00)", Vector2(1.5f, 2)},
        {" -3 , +4e1 ", Vector2(-3, 40)},
        {"1,2,3", Vector2(1, 2)},
        {"12", std::nullopt},
        {"", std::nullopt},
        {"()", std::nullopt},
        {"a,b", std::nullopt},
        {"1,", std::nullopt},
        {"(1.5;2)", std::nullopt},
        {"1.5x,2", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TorvikUtils::StringToVector2(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TorvikUtilsStrings, RoundAbsAndEscape) {
    // Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and -2.5 below gives -2.
    EXPECT_EQ(TorvikUtils::RoundVector({2.5f, 3.5f}), Vector2(2, 4));
    EXPECT_EQ(TorvikUtils::RoundVector({-2.5f, 0.51f}), Vector2(-2, 1));
    EXPECT_EQ(TorvikUtils::Abs({-1.5f, 2}), Vector2(1.5f, 2));
    // A space becomes %20 and a literal plus %2B, so the two cannot be confused by a reader that
    // takes '+' as a space.
    EXPECT_EQ(TorvikUtils::MyEscapeURL("a b+c&d"), "a%20b%2Bc%26d");
}

TEST(TorvikUtilsStrings, GetLinesFromFileSplitsAtCrLfAndDropsEmptyLines) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("kwimbo-lines-" + std::to_string(::getpid()));
    fs::create_directories(root / "Texts");
    // Binary mode writes the line ends exactly as given. The lone "\n" between C and D is there to
    // show that it does not split a line.
    std::ofstream(root / "Texts" / "names.txt", std::ios::binary) << "Bob\r\n\r\nAda Lovelace\r\nC\nD\r\n";
    // The root is shared by the whole process, so later tests would look for their assets in a
    // deleted folder if it were not put back.
    const std::string savedRoot = engine::Resources::Root();
    engine::Resources::SetRoot(root.string());
    // The name is given without its ".txt" ending, relative to the root.
    EXPECT_EQ(TorvikUtils::GetLinesFromFile("Texts/names"),
              (std::vector<std::string>{"Bob", "Ada Lovelace", "C\nD"}));
    {
        engine::LogCapture log;
        EXPECT_TRUE(TorvikUtils::GetLinesFromFile("Texts/absent").empty());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Texts/absent"));
    }
    engine::Resources::SetRoot(savedRoot);
    fs::remove_all(root);
}

// --- geometry -------------------------------------------------------------------------------

TEST(TorvikUtilsGeometry, Projections) {
    // The line runs along y = 1, so a projection keeps x and sets y to 1: (3, 4) lands on (3, 1).
    const Vector2 o(1, 1), e(5, 1);
    EXPECT_EQ(TorvikUtils::GetProjectionPointRay({3, 4}, o, e), Vector2(3, 1));
    EXPECT_EQ(TorvikUtils::GetProjectionPointRay({9, -2}, o, e), Vector2(9, 1)); // the line goes on
    EXPECT_EQ(TorvikUtils::GetProjectionPointRay({9, -2}, o, o), o);             // no direction
    EXPECT_EQ(TorvikUtils::GetProjectionPointSegment({3, 4}, o, e), Vector2(3, 1));
    // A segment clamps where the line goes on: x = 9 stops at the end e, and x = -4 stops at the
    // start o.
    EXPECT_EQ(TorvikUtils::GetProjectionPointSegment({9, -2}, o, e), e);
    EXPECT_EQ(TorvikUtils::GetProjectionPointSegment({-4, 7}, o, e), o);
    EXPECT_EQ(TorvikUtils::GetProjectionPointSegment({3, 3}, o, o), o);
}

TEST(TorvikUtilsGeometry, SidesAndRotations) {
    struct Side {
        Vector2 a, b;
        bool left;
    };
    // The expected side follows the sign of a.x * b.y - a.y * b.x, positive meaning that b lies to
    // the left of a. Parallel vectors give 0, which counts as not left.
    for (const Side& s :
         {Side{{0, 1}, {-1, 0}, true}, Side{{0, 1}, {1, 0}, false}, Side{{1, 0}, {0, 1}, true},
          Side{{1, 0}, {1, -0.1f}, false}, Side{{0, 1}, {0, 2}, false}}) {
        EXPECT_EQ(TorvikUtils::IsLeft(s.a, s.b), s.left)
            << s.a.x << "," << s.a.y << " / " << s.b.x << "," << s.b.y;
    }
    struct Case {
        Vector2 direction;
        float degrees;
    };
    // Degrees run counter-clockwise from straight up, and the length of the direction does not
    // matter. Down gives -180 rather than 180, while down-left gives 135 rather than -225.
    for (const Case& c : {Case{{-1, 0}, 90}, Case{{1, 0}, -90}, Case{{-1, 1}, 45}, Case{{2, 2}, -45},
                          Case{{0, -3}, -180}, Case{{-1, -1}, 135}}) {
        EXPECT_NEAR(TorvikUtils::CalculateRotation(c.direction), c.degrees, 1e-3f)
            << c.direction.x << ", " << c.direction.y;
    }
    EXPECT_NEAR(TorvikUtils::CalculateRotation({0, 1}), 0, 1e-3f);
    // Here the angle starts at +x, not at up as in CalculateRotation: 90 degrees and radius 2 move
    // (1, 2) to (1, 4). The z of the centre passes through untouched.
    const Vector3 p = TorvikUtils::FindPointInRadius({1, 2, 3}, 2, 90);
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.y, 4, 1e-5f);
    EXPECT_EQ(p.z, 3);
    const Vector3 q = TorvikUtils::FindPointInRadius({0, 0, 0}, 1, 210);
    EXPECT_NEAR(q.x, -std::sqrt(3.0f) / 2, 1e-5f);
    EXPECT_NEAR(q.y, -0.5f, 1e-5f);
}

// --- textures -------------------------------------------------------------------------------

TEST(TorvikUtilsTexture, RotateGridBothWays) {
    // 3 wide, 2 high, rows bottom to top: a b c / d e f.
    enum : std::uint32_t { a = 0xA, b, c, d, e, f };
    // Cells are stored row by row, so index = y * width + x.
    const std::vector<std::uint32_t> grid{a, b, c, d, e, f};
    // The result is 2 wide and 3 high. Its first row is d, a: the left column of the source, read
    // from the top down.
    EXPECT_EQ(TorvikUtils::rotateTextureGrid(grid, 3, 2, false),
              (std::vector<std::uint32_t>{d, a, e, b, f, c}));
    EXPECT_EQ(TorvikUtils::rotateTextureGrid(grid, 3, 2, true),
              (std::vector<std::uint32_t>{c, f, b, e, a, d}));

    std::vector<std::uint32_t> big(7 * 5);
    // The multiplier is odd, so the 35 cells all get different 32-bit values and a misplaced cell
    // cannot go unnoticed.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint32_t>(i * 2654435761u);
    const auto ccw = TorvikUtils::rotateTextureGrid(big, 7, 5, false);
    // Undoing a turn needs the swapped size, 5 by 7, since that is the shape of the turned grid.
    EXPECT_EQ(TorvikUtils::rotateTextureGrid(ccw, 5, 7, true), big);
    auto turned = big;
    int w = 7, h = 5;
    for (int k = 0; k < 4; ++k) {
        turned = TorvikUtils::rotateTextureGrid(turned, w, h, false);
        // Each quarter turn exchanges width and height; after four turns both the size and the
        // cells are back.
        std::swap(w, h);
    }
    EXPECT_EQ(turned, big);
}

TEST(TorvikUtilsTexture, RotateGridRefusesAMismatchedSize) {
    engine::LogCapture log;
    EXPECT_TRUE(TorvikUtils::rotateTextureGrid(std::vector<std::uint32_t>(5), 3, 2, false).empty());
    // -3 times -2 is 6, which matches the cell count, so the signs have to be refused on their
    // own.
    EXPECT_TRUE(TorvikUtils::rotateTextureGrid(std::vector<std::uint32_t>(6), -3, -2, true).empty());
    // One log line for each refusal, two in all.
    EXPECT_EQ(log.Count("rotateTextureGrid"), 2u);
    EXPECT_TRUE(TorvikUtils::rotateTextureGrid({}, 0, 4, false).empty());
}

// --- device and network ---------------------------------------------------------------------

TEST(TorvikUtilsDevice, Md5SumAndAdMobId) {
    // Md5Sum writes lower-case digits, whereas the id checked below is the same kind of digest in
    // upper case.
    EXPECT_EQ(TorvikUtils::Md5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(TorvikUtils::Md5Sum("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");

    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kwimbo-admob-" + std::to_string(::getpid()));
    engine::DeviceSettings::SetDataDirectory(dir);
    const std::string deviceId = engine::DeviceSettings::GetSecureString("android_id").value();
    std::string expected = engine::Md5::Hex(deviceId).value();
    for (char& ch : expected)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string id = TorvikUtils::GetAndroidAdMobID();
    EXPECT_EQ(id, expected);
    EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos) << id;
    // A second call must give the same id, so it has to rest on something stable and not on a
    // fresh random value.
    EXPECT_EQ(TorvikUtils::GetAndroidAdMobID(), id);
    // Let go of the temporary directory before its folder is deleted.
    engine::DeviceSettings::SetDataDirectory({});
    fs::remove_all(dir);
    EXPECT_TRUE(TorvikUtils::CheckInternet());
}

TEST(TorvikUtilsNetwork, GetHtmlFromUriGivesAtMostEightyCharactersOfASuccess) {
    const std::string hundred(100, 'h');
    // The text up to and including the 80th character takes 81 bytes, because é is two bytes in
    // UTF-8. A cut at 80 bytes would leave half a character.
    const std::string accented = std::string(79, 'a') + "\xc3\xa9" + "zzz"; // é is the 80th character
    // The handler captures the strings above by reference. They are declared before the server and
    // so outlive it. A path without a branch here is answered with 500, which the "/500" case
    // relies on.
    kwimbo_test::LoopbackHttpServer server([&](const std::string& path) -> kwimbo_test::CannedResponse {
        if (path == "/short") return {200, "<html>hi</html>"};
        if (path == "/long") return {200, hundred};
        if (path == "/accented") return {200, accented};
        if (path == "/298") return {298, "edge"};
        if (path == "/299") return {299, "beyond"};
        if (path == "/204") return {204, ""};
        if (path == "/404") return {404, "missing"};
        return {500, "error"};
    });
    struct Case {
        const char* path;
        std::string expected;
    };
    // The accepted statuses end below 299: 298 returns its body and 299 does not. The 204 row has
    // no body to return, so it says nothing about that limit.
    const Case cases[] = {
        {"/short", "<html>hi</html>"},
        {"/long", std::string(80, 'h')},
        {"/accented", std::string(79, 'a') + "\xc3\xa9"},
        {"/298", "edge"},
        {"/299", ""},
        {"/204", ""},
        {"/404", ""},
        {"/500", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TorvikUtils::GetHtmlFromUri(server.Url(c.path)), c.expected) << c.path;
    // An address with another scheme, or none at all, gives the same empty text as a failed
    // request.
    EXPECT_EQ(TorvikUtils::GetHtmlFromUri("ftp://127.0.0.1/"), "");
    EXPECT_EQ(TorvikUtils::GetHtmlFromUri(""), "");
}

} // namespace
