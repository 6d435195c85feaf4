// The terminal frame writer, bytes in and bytes out: no terminal needed.
#include <string>

#include "shell/platform/interactive/frame.h"
#include "support/harness.h"

namespace {

using plat::keys::Charset;
using plat::tty::FrameWriter;
using test::gbk;

TEST(Frame, TextAndAttributesBecomeMinimalEscapes) {
    struct Case {
        const char* name;
        void (*draw)(FrameWriter&);
        std::string bytes;
    } cases[] = {
        {"default colour sends nothing", [](FrameWriter& f) { f.write("ab"); }, "ab"},
        {"a change is sent once",
         [](FrameWriter& f) {
             f.set_attr(12);
             f.set_attr(12);
             f.write("a");
             f.set_attr(12);
             f.write("b");
         },
         "\x1b[0;91mab"},
        {"a colour set but never used is never sent",
         [](FrameWriter& f) {
             f.set_attr(10);
             f.set_attr(7);
             f.write("a");
         },
         "a"},
        {"ground colours", [](FrameWriter& f) { f.set_attr(0x1F); f.write("x"); }, "\x1b[0;97;44mx"},
        {"cursor changes only when it changes",
         [](FrameWriter& f) {
             f.cursor(false);
             f.cursor(false);
             f.cursor(true);
         },
         "\x1b[?25l\x1b[?25h"},
        {"a tab is spaces to the next stop", [](FrameWriter& f) { f.write("ab\tc"); }, "ab      c"},
        // Stops are every 8 cells, counted from the line's start.
        {"a tab after wide characters", [](FrameWriter& f) { f.write(gbk("豆丁\tc")); }, "豆丁    c"},
        {"a tab on a stop", [](FrameWriter& f) { f.write("abcdefgh\tc"); }, "abcdefgh        c"},
        {"a tab past the first stop", [](FrameWriter& f) { f.write("abcdefghij\tc"); }, "abcdefghij      c"},
        {"a tab after a line break", [](FrameWriter& f) { f.write("abcde\nab\tc"); }, "abcde\nab      c"},
        {"a tab after a clear counts from the row's start",
         [](FrameWriter& f) {
             f.write("ab");
             f.clear(80);
             f.write("\tc");
         },
         "ab\x1b[H        c\x1b[J"},
        {"text never carries a control sequence",
         [](FrameWriter& f) { f.write("\x1b]0;title\x07x\x7f"); },
         "\xEF\xBF\xBD]0;title\xEF\xBF\xBDx\xEF\xBF\xBD"},
        {"a character cut by a colour change loses only itself",
         [](FrameWriter& f) {
             f.write("\xB6");
             f.set_attr(7);
             f.write("\xB6\xA1");
         },
         "\xEF\xBF\xBD丁"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameWriter f(Charset::Utf8);
        c.draw(f);
        EXPECT_EQ(f.take(), c.bytes);
        EXPECT_EQ(f.take(), "");  // taken once
    }
}

TEST(Frame, ClearIsAnOverwriteInPlace) {
    FrameWriter f(Charset::Utf8);
    f.set_sync(true);
    f.clear(4);
    f.write("ab\nabcd\n");  // the second line fills the width exactly
    f.set_attr(0x17);
    f.write("x");
    // Erase-to-end keeps the ground default; an exact wrap erases nothing,
    // which would eat its last character; the frame ends erasing below.
    EXPECT_EQ(f.take(), "\x1b[?2026h\x1b[Hab\x1b[K\nabcd\n\x1b[0;44mx\x1b[0m\x1b[J\x1b[?2026l");
    EXPECT_FALSE(f.fresh_line());
}

// A console that erases on a clear (the Windows console's VT mode, a plain
// terminal): the screen is in the default colours after it, whatever came before.
TEST(Frame, AnErasingClearStartsAgainFromTheDefaultColours) {
    FrameWriter f(Charset::Utf8, FrameWriter::Clear::Erase);
    f.set_attr(12);
    f.write("a");
    f.take();
    f.set_attr(8);
    f.clear(80);
    f.write("b");
    EXPECT_EQ(f.take(), "\x1b[0m\x1b[H\x1b[2J\x1b[3J\x1b[0;90mb");
    // Half a character before a clear is gone with the screen it was for.
    f.set_attr(7);
    f.write("\xB6");
    f.clear(80);
    f.write("\xB6\xA1");
    EXPECT_EQ(f.take(), "\x1b[0m\x1b[H\x1b[2J\x1b[3J丁");
}

TEST(Frame, RedrawShowsTheFrameSinceItsClear) {
    FrameWriter first(Charset::Utf8);
    first.write("abc");
    first.take();
    EXPECT_EQ(first.redraw(), "\x1b[0m\x1b[H\x1b[Jabc") << "before any clear: all since the start";
    FrameWriter f(Charset::Utf8);
    f.write("old page");
    f.take();
    f.set_attr(12);
    f.write("-");
    f.take();
    f.clear(80);
    f.write("new");
    f.take();
    f.sent("typed\n");
    // From a blank screen, in the colour the frame started in.
    EXPECT_EQ(f.redraw(), "\x1b[0m\x1b[H\x1b[J\x1b[0;91m\x1b[Hnew\x1b[Jtyped\n");
}

TEST(Frame, GbkTerminalGetsGbkBytes) {
    FrameWriter f(Charset::Gbk);
    f.write(gbk("豆丁"));
    EXPECT_EQ(f.take(), "\xB6\xB9\xB6\xA1");
    EXPECT_EQ(f.col(), 4);
}

}  // namespace
