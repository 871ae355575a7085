// UTF-8 both ways, as every system's hosts take text, and the rounding of MulDiv.
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/Graphics.h"

// Checks conversion between code points and UTF-8, then integer scaling with rounding, each
// against a table of inputs and fixed results. The tests share no state, and a row that fails does
// not stop the rows after it.
TEST(CodePageTest, Utf8ReadsBackWhatWasWrittenAndEachMalformedSequenceIsOneReplacement)
{
    const std::u32string Every = U"A\u00E9\u0416\u20AC\U0001F600\U0010FFFF";
    EXPECT_EQ(Utf8ToCodePoints(CodePointsToUtf8(Every)), Every);
    struct Case {
        const char* What;
        std::string Utf8;
        std::u32string Want;
    };
    // The first literal is split in two because a hex escape takes in every hex digit that
    // follows, and b is one.
    const Case Cases[] = {
        {"a stray continuation byte",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"a sequence cut by the end", "a\xE2\x82", U"a\uFFFD"},
        {"a sequence cut by a plain byte", "\xE2\x82z", U"\uFFFDz"},
        {"an overlong slash", "\xC0\xAF", U"\uFFFD"},
        {"a surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD"},
        {"a byte no sequence starts with", "\xFF", U"\uFFFD"},
    };
    for (const Case& C : Cases) EXPECT_EQ(Utf8ToCodePoints(C.Utf8), C.Want) << C.What;
}

TEST(MulDivTest, RoundsHalvesAwayFromZero)
{
    struct Case {
        int A, B, C, Want;
    };
    // -11 * 120 / 96 is -13.75, hence -14. The last row's product, 2^32, does not fit in 32 bits
    // although its result does, and a zero divisor gives -1.
    const Case Cases[] = {{24, 96, 72, 32},   {24, 120, 72, 40}, {-11, 120, 96, -14},
                          {-32, 72, 96, -24}, {5, 1, 2, 3},      {-5, 1, 2, -3},
                          {5, -1, 2, -3},     {7, 1, 0, -1},     {1 << 30, 4, 8, 1 << 29}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.A);
        EXPECT_EQ(MulDiv(C.A, C.B, C.C), C.Want);
    }
}
