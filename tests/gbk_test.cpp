// Transcoding at the console's edge.
#include <filesystem>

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
