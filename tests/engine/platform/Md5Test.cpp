/*
 * Compares MD5 results with known digests, through the direct text-to-hex call and through the
 * separate steps of raw digest and hex conversion.
 */
#include "engine/platform/Md5.h"

#include <gtest/gtest.h>

namespace {

TEST(Md5, Rfc1321TestSuite) {
    struct Case {
        std::string_view input, hex;
    };
    // Lengths matter as well as content. MD5 works on 64-byte blocks: the 62-character row has no
    // room left for the padding and length, so it spills into a second block, and the 80-digit row
    // is longer than one block by itself.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // Bytes, not C strings: an embedded NUL and UTF-8 are hashed as they are.
        {std::string_view("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
        {"\xc3\xa9", "66ddcd97cfdeabb2f6fb8a999b4bc76f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::Md5::Hex(c.input), std::string(c.hex)) << "input \"" << c.input << "\"";
    }
}

TEST(Md5, DigestBytesMatchTheirHex) {
    const auto digest = engine::Md5::Compute("abc");
    ASSERT_TRUE(digest.has_value());
    // First and last byte are checked against both ends of the hex text, 90 and 72, which fixes
    // the byte order.
    EXPECT_EQ((*digest)[0], 0x90);
    EXPECT_EQ((*digest)[15], 0x72);
    EXPECT_EQ(engine::Md5::ToHex(*digest), "900150983cd24fb0d6963f7d28e17f72");
    engine::Md5::Digest low{};
    // A byte below 0x10 must keep its leading zero: 0x0a becomes "0a", or the text would be
    // shorter than 32 characters.
    low[0] = 0x0a;
    EXPECT_EQ(engine::Md5::ToHex(low), "0a000000000000000000000000000000");
}

} // namespace
