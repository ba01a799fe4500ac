/*
 * Checks how colour strings are parsed: hex notations after a "#", a fixed set of colour names,
 * and texts that must be refused. Expected values are written as bytes and converted to the 0 to 1
 * range. The output colour is filled with known values where a test must tell whether the parser
 * wrote to it.
 */
#include "engine/math/ColorUtility.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::ColorUtility;

Color Bytes(int r, int g, int b, int a = 255) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

TEST(ColorUtility, ParsesHexNotations) {
    struct Case {
        const char* text;
        Color expected;
    };
    // In the short forms each digit is doubled: f, A, 3 become FF, AA, 33, or 255, 170, 51, and a
    // fourth digit 8 becomes alpha 88, or 136. Without alpha digits the colour is opaque.
    const Case cases[] = {
        {"#000", Bytes(0, 0, 0)},
        {"#fA3", Bytes(255, 170, 51)},
        {"#fA38", Bytes(255, 170, 51, 136)},
        {"#00B6FF", Bytes(0, 182, 255)},
        {"#00b6ff80", Bytes(0, 182, 255, 128)},
        {"#FFFFFF00", Bytes(255, 255, 255, 0)},
    };
    for (const Case& c : cases) {
        // No valid colour has a channel of 9, so a channel the parser failed to write would show
        // up.
        Color got(9, 9, 9, 9);
        EXPECT_TRUE(ColorUtility::TryParseHtmlString(c.text, got)) << c.text;
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(ColorUtility, ParsesEveryColourNameInAnyCase) {
    struct Case {
        const char* name;
        Color expected;
    };
    // "green" is the half-bright 128 while "lime" is the full 255, and cyan and aqua, like magenta
    // and fuchsia, are pairs of names for one colour.
    const Case cases[] = {
        {"red", Bytes(255, 0, 0)},       {"cyan", Bytes(0, 255, 255)},        {"blue", Bytes(0, 0, 255)},
        {"darkblue", Bytes(0, 0, 160)},  {"lightblue", Bytes(173, 216, 230)}, {"purple", Bytes(128, 0, 128)},
        {"yellow", Bytes(255, 255, 0)},  {"lime", Bytes(0, 255, 0)},          {"fuchsia", Bytes(255, 0, 255)},
        {"white", Bytes(255, 255, 255)}, {"silver", Bytes(192, 192, 192)},    {"grey", Bytes(128, 128, 128)},
        {"black", Bytes(0, 0, 0)},       {"orange", Bytes(255, 165, 0)},      {"brown", Bytes(165, 42, 42)},
        {"maroon", Bytes(128, 0, 0)},    {"green", Bytes(0, 128, 0)},         {"olive", Bytes(128, 128, 0)},
        {"navy", Bytes(0, 0, 128)},      {"teal", Bytes(0, 128, 128)},        {"aqua", Bytes(0, 255, 255)},
        {"magenta", Bytes(255, 0, 255)},
    };
    for (const Case& c : cases) {
        Color got;
        EXPECT_TRUE(ColorUtility::TryParseHtmlString(c.name, got)) << c.name;
        EXPECT_EQ(got, c.expected) << c.name;
    }
    Color got;
    EXPECT_TRUE(ColorUtility::TryParseHtmlString("DarkBlue", got));
    EXPECT_EQ(got, Bytes(0, 0, 160));
}

TEST(ColorUtility, RejectsAnythingElseAndLeavesTheColour) {
    // Only 3, 4, 6 or 8 hex digits count, the "#" is required, and spaces are not trimmed. "gray"
    // is refused although "grey" is a known name.
    for (const char* text : {"", "#", "#1", "#12", "#12345", "#1234567", "#123456789", "#GGG", "#12 3",
                             " #123", "#123 ", "fff", "ff0000", "red ", "gray", "rgb(1,2,3)", "#-12"}) {
        Color got(0.25f, 0.5f, 0.75f, 1);
        EXPECT_FALSE(ColorUtility::TryParseHtmlString(text, got)) << '"' << text << '"';
        EXPECT_EQ(got, Color(0.25f, 0.5f, 0.75f, 1)) << text;
    }
}

} // namespace
