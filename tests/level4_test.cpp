/*
 * Plays dd::case4 with three scripted keys and prints up to 6000 bytes of the transcript.
 */
#include <gtest/gtest.h>
#include "support/harness.h"
#include "shell/screens.h"
class Level4Probe : public test::GameTest {};
TEST_F(Level4Probe, Show) {
    dd::cs[1] = 3; dd::difficulty = 2;
    auto r = test::play("key none\nkey D\nkey D\n", [](dd::Handle h) { dd::case4(h); });
    std::cout << r.transcript.substr(0, 6000) << "\n";
}
