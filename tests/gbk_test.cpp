// Transcoding at the console's edge.
#include <filesystem>

#include "shell/platform/chars.h"
#include "shell/platform/gbk.h"
#include "support/harness.h"

namespace {

const std::string FFFD = "\xEF\xBF\xBD";

TEST(Gbk, RoundTripAndCutCharacters) {
    const struct {
        std::string gbk;
        std::string utf8;
    } cases[] = {
        {"abc", "abc"},
        {"\xB6\xB9\xB6\xA1", "豆丁"},
        {"\xA1\xA4", "·"},
        {"\xB6", FFFD},                         // lead byte at the end
        {"\xB6 x", FFFD + " x"},                // the space survives the cut
        {"\xB6\n\xB6\xA1", FFFD + "\n丁"},      // and so does a line break
        {"\xFF" "a", FFFD + "a"},               // no such lead byte
        {"\x81\x30\x81\x30", "\xC2\x80"},       // a four-byte GB18030 character
        {"\x81\x30", FFFD + "0"},               // cut four-byte character
    };
    for (const auto& c : cases) EXPECT_EQ(plat::gbk_to_utf8(c.gbk), c.utf8) << c.utf8;
    EXPECT_EQ(plat::utf8_to_gb18030("豆丁 ok"), "\xB6\xB9\xB6\xA1 ok");
    EXPECT_EQ(plat::utf8_to_gb18030("\xE8\xB1"), "?");  // cut UTF-8
}

TEST(Gbk, CharacterLengths) {
    const struct {
        std::string bytes;
        int length;
    } gbk[] = {
        {"a", 1},
        {"\xB6\xB9x", 2},
        {"\x81\x30\x81\x30", 4},
        {"\xB6", 0},          // more may come
        {"\x81\x30\x81", 0},
        {"\x80", -1},         // no lead byte
        {"\xB6\x7F", -1},    // no trail byte
        {"\x81\x30\x30", -1},
    };
    for (const auto& c : gbk) EXPECT_EQ(plat::gb_length(c.bytes), c.length) << test::utf8(c.bytes);

    const struct {
        std::string utf8;
        std::uint32_t cp;
        size_t next;
    } utf8[] = {
        {"a", 'a', 1},
        {"\xC2\xA9", 0xA9, 2},
        {"豆", 0x8C46, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xE8\xB1", 0xE8, 1},  // cut short: the byte stands for itself
        {"\x80", 0x80, 1},       // a continuation byte alone
        {"\xFF", 0xFF, 1},
    };
    for (const auto& c : utf8) {
        size_t i = 0;
        EXPECT_EQ(plat::next_code_point(c.utf8, i), c.cp) << c.utf8;
        EXPECT_EQ(i, c.next) << c.utf8;
    }
}

TEST(Gbk, DecoderJoinsACharacterSplitAcrossWrites) {
    plat::GbkDecoder d;
    std::string out;
    d.feed("\xB6", out);
    EXPECT_TRUE(d.pending());
    EXPECT_EQ(out, "");
    d.feed("\xB9", out);
    EXPECT_EQ(out, "豆");
    d.feed("\xB6", out);
    d.finish(out);
    EXPECT_EQ(out, "豆" + FFFD);
}

// A game name reaches the file system as the same characters, and a path
// comes back to the screen as GBK; a path of folders keeps its separators.
TEST(Gbk, NamesBecomePathsOfTheSameCharacters) {
    const std::string zhangsan = "\xD5\xC5\xC8\xFD";  // 张三 in GBK
    std::filesystem::path p = plat::gbk_path("user/" + zhangsan);
    EXPECT_EQ(p, std::filesystem::path(u8"user/张三"));
    EXPECT_EQ(p.filename(), std::filesystem::path(u8"张三"));
    EXPECT_EQ(plat::path_gbk(p), "user/" + zhangsan);
    EXPECT_EQ(plat::path_utf8(plat::utf8_path("桌面/备份")), "桌面/备份");
}

}  // namespace
