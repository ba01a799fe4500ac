/*
 * Pins down the exact JSON text that records are written as, and what happens when such text is
 * read over an existing record. The record types come first and list their fields through macros;
 * the tests then send them through `ToJson` and `FromJsonOverwrite`. Reading changes just the
 * fields the text names, and a failed read changes nothing and gives a reason. Later tests cover
 * the edges: lists of records, renamed fields, number limits and text that is not valid UTF-8.
 */
#include "engine/storage/JsonRecord.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

// Records shaped like the ones the game and the analytics module store.
namespace profile {

struct PlayerData {
    int _level = 0;
    int _coins = 0;
    int _gems = 0;
    int _lifes = 0;
    bool tutorialCompleted = false;
    bool operator==(const PlayerData&) const = default;
};
// The order of this list is the order of the keys in the written text, which the tests compare
// character by character.
KWIMBO_RECORD_FIELDS(PlayerData, _level, _coins, _gems, _lifes, tutorialCompleted)

} // namespace profile

namespace analytics {

// Stored as its number, so `Firebase` is written as 2; renumbering would change the meaning of
// text already saved.
enum class Endpoint { Amplitude = 0, AppsFlyer = 1, Firebase = 2 };

struct CachedEvent {
    std::string eventName;
    std::vector<std::string> m_eventDataKeys;
    std::vector<std::string> m_eventDataValues;
    std::vector<std::string> m_userDataKeys;
    std::vector<std::string> m_userDataValues;
    Endpoint endPoint = Endpoint::Amplitude;
    bool operator==(const CachedEvent&) const = default;
};
// In the former-name pairs the current key comes first and the older one second. `eventName` and
// `endPoint` have no older key.
KWIMBO_RECORD_FIELDS(CachedEvent, eventName, m_eventDataKeys, m_eventDataValues, m_userDataKeys,
                     m_userDataValues, endPoint)
KWIMBO_RECORD_FORMER_NAMES(CachedEvent, {"m_eventDataKeys", "eventDataKeys"},
                           {"m_eventDataValues", "eventDataValues"}, {"m_userDataKeys", "userDataKeys"},
                           {"m_userDataValues", "userDataValues"})

class EventQueue {
public:
    std::vector<CachedEvent>& Events() { return m_data; }
    bool operator==(const EventQueue&) const = default;

private:
    // Private, so the field list is declared inside the class through the friend form of the
    // macro.
    std::vector<CachedEvent> m_data;
    KWIMBO_RECORD_FIELDS_FRIEND(EventQueue, m_data)
};

struct UserDataBase {
    std::string playerPrefsKey;
    virtual ~UserDataBase() = default;
};

// Covers a record with a virtual base and one field of each number width. It has no `operator==`,
// so the tests compare its written text or the bits of single fields.
struct Numbers : UserDataBase {
    std::int64_t lastSessionDateTime = 0;
    std::uint64_t big = 0;
    std::int8_t small = 0;
    float ratio = 0;
    double precise = 0;
    std::vector<int> counts;
    // `std::vector<bool>` hands out proxy objects instead of `bool&`, so its elements cannot be
    // bound by reference as those of `counts` can.
    std::vector<bool> flags;
    profile::PlayerData nested;
};
// The inherited `playerPrefsKey` is listed like an own member, and comes first in the text because
// it is first here.
KWIMBO_RECORD_FIELDS(Numbers, playerPrefsKey, lastSessionDateTime, big, small, ratio, precise, counts, flags,
                     nested)

} // namespace analytics

namespace {

using engine::JsonUtility::FromJsonOverwrite;
using engine::JsonUtility::ToJson;
using profile::PlayerData;

TEST(JsonRecord, WritesTheFieldsInDeclarationOrderWithoutWhiteSpace) {
    const PlayerData newProfile{1, 100, 100, 100, false};
    EXPECT_EQ(ToJson(newProfile),
              R"({"_level":1,"_coins":100,"_gems":100,"_lifes":100,"tutorialCompleted":false})");

    // 256 characters are more than the result needs, so the buffer need not grow; leftover spaces
    // would break the text comparison.
    std::string reused(256, ' '); // the frame path writes into a buffer it keeps
    const char* buffer = reused.data();
    ToJson(PlayerData{2, -5, 0, 7, true}, reused);
    EXPECT_EQ(reused, R"({"_level":2,"_coins":-5,"_gems":0,"_lifes":7,"tutorialCompleted":true})");
    EXPECT_EQ(reused.data(), buffer);
}

TEST(JsonRecord, OverwriteSetsOnlyTheFieldsInTheTextAndIgnoresUnknownOnes) {
    // No field holds its default, so one that was wrongly reset instead of kept would show.
    const PlayerData before{3, 50, 7, 9, true};
    const struct {
        const char* text;
        PlayerData expected;
    } cases[] = {
        {R"({"_coins":250})", {3, 250, 7, 9, true}},
        {"{}", before},
        {R"( { "_lifes" : 1 , "tutorialCompleted" : false } )", {3, 50, 7, 1, false}},
        {R"({"unknown":{"deep":[1,"x",null]},"_level":2,"_gems":-1})", {2, 50, -1, 9, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PlayerData record = before;
        const engine::StorageResult result = FromJsonOverwrite(c.text, record);
        EXPECT_TRUE(result) << result.Reason();
        EXPECT_EQ(record, c.expected);
    }
}

TEST(JsonRecord, BadTextFailsWithAReasonAndLeavesTheRecordUntouched) {
    const PlayerData before{3, 50, 7, 9, true};
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "malformed JSON"},
        {R"({"_coins":)", "malformed JSON"},
        {"not json", "malformed JSON"},
        {R"({"_level":2}{)", "malformed JSON"},
        {"[1,2]", "expected an object, got an array"},
        {R"({"_level":2,"_coins":"250"})", R"(field "_coins": expected an integer, got a string)"},
        {R"({"_coins":2.5})", "expected an integer, got a fractional number"},
        {R"({"_coins":null})", "expected an integer, got null"},
        {R"({"_coins":4294967296})", "out of range"},
        {R"({"_level":5,"tutorialCompleted":1})", R"(field "tutorialCompleted": expected true or false)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PlayerData record = before;
        const engine::StorageResult result = FromJsonOverwrite(c.text, record);
        EXPECT_FALSE(result);
        EXPECT_NE(result.Reason().find(c.reason), std::string::npos) << result.Reason();
        // In the case with `_level` 2 and a string for `_coins`, the first field is valid, yet
        // `_level` must still be 3: nothing is applied until the whole text has been accepted.
        EXPECT_EQ(record, before);
    }
}

TEST(JsonRecord, ListsOfNestedRecordsRoundTripAndNewElementsStartFromDefaults) {
    analytics::EventQueue queue;
    queue.Events().push_back({"LAUNCH",
                              {"a", "b"},
                              {"1", "__ANALYTICS_MODULE_NULL_VALUE"},
                              {},
                              {},
                              analytics::Endpoint::Firebase});
    queue.Events().push_back({"say \"hi\"", {}, {}, {"uuid"}, {"x\ny"}, analytics::Endpoint::Amplitude});
    const std::string text = ToJson(queue);
    EXPECT_EQ(
        text,
        R"({"m_data":[{"eventName":"LAUNCH","m_eventDataKeys":["a","b"],)"
        R"("m_eventDataValues":["1","__ANALYTICS_MODULE_NULL_VALUE"],"m_userDataKeys":[],)"
        R"("m_userDataValues":[],"endPoint":2},{"eventName":"say \"hi\"","m_eventDataKeys":[],)"
        R"("m_eventDataValues":[],"m_userDataKeys":["uuid"],"m_userDataValues":["x\ny"],"endPoint":0}]})");
    analytics::EventQueue loaded;
    // Five default elements are in the way: merging by index would leave five and appending would
    // give seven, but two are expected.
    loaded.Events().resize(5); // a list is replaced as a whole
    ASSERT_TRUE(FromJsonOverwrite(text, loaded));
    EXPECT_EQ(loaded, queue);

    // Earlier member names are read when the current one is absent; members missing from an
    // element leave it as a new record has it; unknown endpoint numbers are kept.
    ASSERT_TRUE(
        FromJsonOverwrite(R"({"m_data":[{"eventName":"old","eventDataKeys":["k"],"eventDataValues":["v"],)"
                          R"("m_userDataKeys":["now"],"userDataKeys":["then"],"endPoint":3}]})",
                          loaded));
    ASSERT_EQ(loaded.Events().size(), 1u);
    // `now` wins over `then` because the current key is present. The value 3 has no enumerator,
    // but a scoped enum is based on `int` and can hold it.
    EXPECT_EQ(loaded.Events()[0],
              (analytics::CachedEvent{"old", {"k"}, {"v"}, {"now"}, {}, analytics::Endpoint{3}}));

    // The first element is valid and the second is not. The reason names the index, and `old`
    // surviving below shows that the list is not replaced piece by piece.
    const engine::StorageResult bad =
        FromJsonOverwrite(R"({"m_data":[{"endPoint":1},{"endPoint":"1"}]})", loaded);
    EXPECT_NE(bad.Reason().find(R"(field "m_data[1].endPoint": expected an integer)"), std::string::npos)
        << bad.Reason();
    EXPECT_EQ(loaded.Events()[0].eventName, "old");
}

TEST(JsonRecord, NumbersUseTheShortestTextThatReadsBackExactly) {
    analytics::Numbers numbers;
    numbers.playerPrefsKey = "AnalyticsModule_User_Data";
    numbers.lastSessionDateTime =
        (std::int64_t{1} << 62) + 637507152000000000; // 2021-03-07 12:00 UTC, UTC kind
    // A double would round this to 2^64, so the digits come out right only if integers keep their
    // full 64 bits.
    numbers.big = std::numeric_limits<std::uint64_t>::max();
    // `std::int8_t` is usually a character type; it must be written as the number -128, not as a
    // character.
    numbers.small = -128;
    // Widened to double this is 0.10000000149011612, so the expected 0.1 requires the shortest
    // text for a float.
    numbers.ratio = 0.1f;
    numbers.precise = 0.1;
    numbers.counts = {1, -2};
    numbers.flags = {true, false};
    numbers.nested = {1, 2, 3, 4, true};
    const std::string text = ToJson(numbers);
    EXPECT_EQ(text,
              R"({"playerPrefsKey":"AnalyticsModule_User_Data","lastSessionDateTime":5249193170427387904,)"
              R"("big":18446744073709551615,"small":-128,"ratio":0.1,"precise":0.1,"counts":[1,-2],)"
              R"("flags":[true,false],"nested":{"_level":1,"_coins":2,"_gems":3,"_lifes":4,)"
              R"("tutorialCompleted":true}})");
    analytics::Numbers loaded;
    ASSERT_TRUE(FromJsonOverwrite(text, loaded));
    EXPECT_EQ(ToJson(loaded), text);

    // Whole values keep a `.0`, and negative zero keeps its sign. 1e-45f is the smallest subnormal
    // float.
    const struct {
        float value;
        const char* text;
    } floats[] = {
        {1.0f, "1.0"},
        {-0.0f, "-0.0"},
        {1e20f, "1e+20"},
        {16777216.0f, "16777216.0"},
        {FLT_MAX, "3.4028235e+38"},
        {1e-45f, "1e-45"},
        // The one float magnitude whose shortest text, read as a double and narrowed, lands on
        // the neighbouring float; the double's shortest text is written instead.
        {7.038531e-26f, "7.038530691851209e-26"},
        {INFINITY, "null"},
        {NAN, "null"},
    };
    for (const auto& f : floats) {
        numbers.ratio = f.value;
        const std::string written = ToJson(numbers);
        // The comma ends the number, so a longer text such as 1.01 cannot pass for 1.0.
        EXPECT_NE(written.find(std::string("\"ratio\":") + f.text + ","), std::string::npos) << written;
        ASSERT_TRUE(FromJsonOverwrite(written, loaded));
        // Bits are compared because -0.0 == 0.0 would hide a lost sign. For a float, null is
        // accepted and reads as NaN, whereas an integer field rejects it.
        if (std::isfinite(f.value))
            EXPECT_EQ(std::bit_cast<std::uint32_t>(loaded.ratio), std::bit_cast<std::uint32_t>(f.value))
                << f.text;
        else
            EXPECT_TRUE(std::isnan(loaded.ratio)); // JSON has no infinity
    }

    // The fixed seed makes each run try the same values. Random bit patterns reach both signs, all
    // exponents and subnormals, which random decimal values would hardly do.
    std::mt19937_64 random(42);
    int mismatches = 0;
    for (int i = 0; i < 20000; ++i) {
        numbers.ratio = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        numbers.precise = std::bit_cast<double>(random());
        // Infinities and NaN do not read back as themselves; about one float pattern in 256 has
        // the exponent that marks them.
        if (!std::isfinite(numbers.ratio) || !std::isfinite(numbers.precise)) continue;
        if (!FromJsonOverwrite(ToJson(numbers), loaded) ||
            std::bit_cast<std::uint32_t>(loaded.ratio) != std::bit_cast<std::uint32_t>(numbers.ratio) ||
            std::bit_cast<std::uint64_t>(loaded.precise) != std::bit_cast<std::uint64_t>(numbers.precise))
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);

    // One above the largest `std::int8_t`, 127. Likewise 1e39 exceeds the largest float, about
    // 3.4e38, and is refused instead of becoming infinity.
    EXPECT_NE(FromJsonOverwrite(R"({"small":128})", loaded).Reason().find("out of range"), std::string::npos);
    EXPECT_NE(FromJsonOverwrite(R"({"ratio":1e39})", loaded).Reason().find("out of range"),
              std::string::npos);
}

TEST(JsonRecord, StringsAreEscapedAsStandardJsonAndAlwaysReadBack) {
    analytics::CachedEvent event;
    // The explicit length 4 keeps the leading zero byte from ending the string. The last four
    // bytes of the final entry are U+10FFFF, the highest code point.
    const std::string valid[] = {"plain", "quote \" backslash \\ slash /", std::string("\0\x01\x1f\x7f", 4),
                                 "\b\f\n\r\t", "ünïcödé ✓ 🐸 \xF4\x8F\xBF\xBF"};
    for (const std::string& s : valid) {
        event.eventName = s;
        const std::string text = ToJson(event);
        // The library's own output serves as the reference for escaping. Its `dump` throws on
        // invalid UTF-8, so such bytes have a separate table below.
        EXPECT_NE(text.find(nlohmann::json(s).dump()), std::string::npos) << text;
        analytics::CachedEvent loaded;
        ASSERT_TRUE(FromJsonOverwrite(text, loaded));
        EXPECT_EQ(loaded.eventName, s);
    }

    // Bytes that are not UTF-8 would make the text unreadable; each bad sequence becomes U+FFFD.
    const struct {
        std::string bytes;
        // A cut-off but so far valid sequence counts as one error. In the surrogate and overlong
        // forms the second byte cannot follow the first, so each byte is replaced alone: three and
        // two replacements.
        std::string read;
    } invalid[] = {
        {"a\xFF"
         "b",
         "a\uFFFDb"},
        {"\xC3", "\uFFFD"}, // cut short at the end
        {"\xE2\x9C"
         "x",
         "\uFFFDx"},                            // cut short in the middle: one replacement
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate
        {"\xC0\xAF", "\uFFFD\uFFFD"},           // an overlong form
    };
    for (const auto& c : invalid) {
        event.eventName = c.bytes;
        analytics::CachedEvent loaded;
        const engine::StorageResult result = FromJsonOverwrite(ToJson(event), loaded);
        ASSERT_TRUE(result) << result.Reason();
        EXPECT_EQ(loaded.eventName, c.read);
    }
}

} // namespace
