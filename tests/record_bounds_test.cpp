// The writer keeps every bound the reader checks: what it wrote is always
// readable, cut where it stopped.
#include <string>

#include <gtest/gtest.h>

#include "shell/record/format.h"

namespace {

struct Bound {
    const char* name;
    rec::Tag tag;
    std::size_t string_bytes;  // each event's string (File events)
};

class RecordBounds : public ::testing::TestWithParam<Bound> {};

TEST_P(RecordBounds, TheWriterStopsWhereTheReaderWould) {
    const Bound& b = GetParam();
    std::string file;
    file.reserve(rec::MAX_FILE);
    std::size_t largest_block = 0;
    rec::Encoder enc([&](std::string_view bytes) {
        file.append(bytes);
        largest_block = std::max(largest_block, bytes.size());
    });
    enc.header(rec::Header{});
    std::string content(b.string_bytes, 'x');
    std::uint64_t written = 0;
    while (!enc.stopped()) {
        enc.tag(b.tag);
        if (b.tag == rec::Tag::File) {
            enc.u(1);
            enc.u(0);
            enc.s(1);
            enc.str(content);
        } else {
            enc.u(1);
        }
        ++written;
        // No block is sealed but by the bounds here.
        ASSERT_LE(enc.pending(), rec::MAX_BLOCK);
    }
    // Events after the stop go nowhere.
    enc.tag(rec::Tag::End);
    enc.u(0);
    enc.flush();
    EXPECT_LE(file.size(), rec::MAX_FILE);
    EXPECT_LE(largest_block, rec::MAX_BLOCK + 16);
    rec::Recording r;
    std::string why;
    ASSERT_TRUE(rec::decode(file, r, why)) << why;
    EXPECT_FALSE(r.complete);
    EXPECT_LE(r.count, rec::MAX_EVENTS);
    EXPECT_GT(written, 0u);
    // Stopped near the bound, not long before it.
    if (b.tag == rec::Tag::File)
        EXPECT_GT(file.size(), rec::MAX_FILE - 4 * rec::Encoder::LARGEST_EVENT);
    else
        EXPECT_GT(r.count, rec::MAX_EVENTS - 16);
}

INSTANTIATE_TEST_SUITE_P(Table, RecordBounds,
                         ::testing::Values(Bound{"many_small_events", rec::Tag::Same, 0},
                                           Bound{"large_files", rec::Tag::File, 900 * 1000},
                                           Bound{"files_at_the_string_limit", rec::Tag::File, rec::MAX_STRING}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
