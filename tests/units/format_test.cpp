// The formatter of the screens, for every format they use.
#include <gtest/gtest.h>

#include "runtime/format.h"

namespace {

// The result is read up to its terminator, so a test sees at most 99 characters.
std::string formatted(const char* pattern, auto... values) {
    char out[100];
    runtime::format(out, sizeof out, pattern, values...);
    return out;
}

TEST(Format, EveryScreenFormat) {
    EXPECT_EQ(formatted("%c|%s", 'C', "LETTER"), "C|LETTER");
    EXPECT_EQ(formatted("%d %d", 0, -42), "0 -42");
    EXPECT_EQ(formatted("%02d:%02d:%02d", 7, 45, 58), "07:45:58");
    EXPECT_EQ(formatted("[%3d][%5d]", 7, 300), "[  7][  300]");
    EXPECT_EQ(formatted("%lu", uint32_t{4294967295u}), "4294967295");
    EXPECT_EQ(formatted("[%-8lu]", uint32_t{2048}), "[2048    ]");
    // The width is a minimum: nine digits in a field of eight are written whole.
    EXPECT_EQ(formatted("[%-8lu]", uint32_t{123456789}), "[123456789]");
    EXPECT_EQ(formatted("100%%"), "100%");
}

TEST(Format, CutsToCapacity) {
    char out[6];
    // The return value counts the characters stored, 5 beside the terminator, not the 8 that the
    // full text would need as snprintf reports.
    EXPECT_EQ(runtime::format(out, sizeof out, "%s", "ABCDEFGH"), 5);
    EXPECT_STREQ(out, "ABCDE");
}

}  // namespace
