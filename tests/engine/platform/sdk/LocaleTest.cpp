// Number text in the device's locale: shortest round-trip form, locale separators on reading.
#include "engine/platform/Locale.h"
#include "engine/platform/sdk/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::Locale;

// Checks the conversion between numbers and text for en-US and de-DE, whose decimal and group
// separators are swapped. Values go through AppendText with an explicit locale, and text goes back
// through TryParseDouble. The last test covers the current locale, which is shared state and
// starts as en-US.
TEST(LocaleTest, WritesShortestRoundTripFormWithTheDecimalSeparator) {
    const Locale& us = *Locale::Find("en-US");
    const Locale& de = *Locale::Find("de-DE");
    struct Case {
        engine::sdk::Value value;
        const char* us;
        const char* de;
    };
    // 4.99f must be shortened as a float, since widened to double it would print as
    // 4.989999771118164. 9007199254740993 is 2^53 + 1, which a double cannot hold, so integers
    // must not pass through one.
    const Case cases[] = {
        {4.99f, "4.99", "4,99"},
        {0.1, "0.1", "0,1"},
        {std::int32_t{-1234567}, "-1234567", "-1234567"},
        {std::int64_t{9007199254740993}, "9007199254740993", "9007199254740993"},
        {1e21, "1e+21", "1e+21"},
        {true, "True", "True"},
        {false, "False", "False"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN", "NaN"},
        {-std::numeric_limits<float>::infinity(), "-Infinity", "-Infinity"},
        {std::string("text, as is"), "text, as is", "text, as is"},
        {engine::sdk::Value{}, "", ""},
    };
    for (const Case& c : cases) {
        std::string a, b;
        engine::sdk::AppendText(a, c.value, us);
        engine::sdk::AppendText(b, c.value, de);
        EXPECT_EQ(a, c.us);
        EXPECT_EQ(b, c.de);
    }
}

TEST(LocaleTest, ReadsNumbersInTheLocalesOwnForm) {
    const Locale& us = *Locale::Find("en-US");
    const Locale& de = *Locale::Find("de-DE");
    struct Case {
        const Locale& locale;
        const char* text;
        bool ok;
        double value;
    };
    // Group separators are skipped without checking their places, so "4,99" reads as 499 in en-US.
    // A leading one, a second decimal separator, an exponent without digits or a space inside
    // fails, while spaces around the number are accepted.
    const Case cases[] = {
        {us, "4.99", true, 4.99},      {de, "4,99", true, 4.99},    {us, "1,234.5", true, 1234.5},
        {de, "1.234,5", true, 1234.5}, {us, " -2e3 ", true, -2000}, {us, "+7", true, 7},
        {us, "4,99", true, 499},       {de, "4.99", true, 499},     {us, "1.2.3", false, 0},
        {us, "abc", false, 0},         {us, "", false, 0},          {us, "1e", false, 0},
        {us, ",5", false, 0},          {us, "True", false, 0},      {us, "12 34", false, 0},
    };
    for (const Case& c : cases) {
        double value = -1;
        EXPECT_EQ(c.locale.TryParseDouble(c.text, value), c.ok) << c.locale.name() << " '" << c.text << "'";
        if (c.ok) { EXPECT_DOUBLE_EQ(value, c.value) << c.text; }
    }
    // What a locale writes it reads back exactly.
    for (double v : {4.99, 1.0 / 3.0, -1e-300, 123456789.125})
        for (const Locale* l : {&us, &de}) {
            std::string text;
            l->AppendDouble(text, v);
            double back = 0;
            ASSERT_TRUE(l->TryParseDouble(text, back)) << text;
            // Plain equality, not a tolerance: the text must give back the identical double.
            EXPECT_EQ(back, v) << text;
        }
}

TEST(LocaleTest, TheCurrentLocaleIsEnUsUntilChangedToAKnownOne) {
    EXPECT_EQ(Locale::Current().name(), "en-US");
    EXPECT_FALSE(Locale::SetCurrent("xx-XX"));
    EXPECT_EQ(Locale::Current().name(), "en-US");
    EXPECT_TRUE(Locale::SetCurrent("de-DE"));
    EXPECT_EQ(Locale::Current().decimalSeparator(), ',');
    // Restores the default for tests that run later in this process.
    EXPECT_TRUE(Locale::SetCurrent("en-US"));
}
