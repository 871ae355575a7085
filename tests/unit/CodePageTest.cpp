// The ANSI code page against the C library's own Windows-1251 converter, and the rounding of MulDiv.
#include <gtest/gtest.h>
#include <iconv.h>

#include "platform/CodePage.h"
#include "platform/Graphics.h"

TEST(CodePageTest, AgreesWithIconvOnEveryDefinedByte)
{
    iconv_t Conv = iconv_open("UTF-32LE", "CP1251");
    ASSERT_NE(Conv, reinterpret_cast<iconv_t>(-1));  // NOLINT(performance-no-int-to-ptr): iconv's own failure value
    int Undefined = 0;
    for (int B = 0; B < 256; ++B) {
        SCOPED_TRACE(B);
        char In = static_cast<char>(B);
        char32_t Out = 0;
        char* InP = &In;
        char* OutP = reinterpret_cast<char*>(&Out);
        std::size_t InLeft = 1, OutLeft = sizeof Out;
        if (iconv(Conv, &InP, &InLeft, &OutP, &OutLeft) == static_cast<std::size_t>(-1)) {
            ++Undefined;
            EXPECT_EQ(AnsiToCodePoint(static_cast<unsigned char>(B)), U'\uFFFD');
            continue;
        }
        EXPECT_EQ(AnsiToCodePoint(static_cast<unsigned char>(B)), Out);
    }
    iconv_close(Conv);
    EXPECT_LE(Undefined, 1);
    EXPECT_EQ(AnsiToUtf8("\xC0\xDF"), "\xD0\x90\xD0\xAF");  // А Я
}

TEST(CodePageTest, Utf8ReadsBackWhatWasWrittenAndEachMalformedSequenceIsOneReplacement)
{
    const std::u32string Every = U"A\u00E9\u0416\u20AC\U0001F600\U0010FFFF";
    EXPECT_EQ(Utf8ToCodePoints(CodePointsToUtf8(Every)), Every);
    struct Case {
        const char* What;
        std::string Utf8;
        std::u32string Want;
    };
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
    const Case Cases[] = {{24, 96, 72, 32},   {24, 120, 72, 40}, {-11, 120, 96, -14},
                          {-32, 72, 96, -24}, {5, 1, 2, 3},      {-5, 1, 2, -3},
                          {5, -1, 2, -3},     {7, 1, 0, -1},     {1 << 30, 4, 8, 1 << 29}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.A);
        EXPECT_EQ(MulDiv(C.A, C.B, C.C), C.Want);
    }
}
