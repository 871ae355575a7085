// The Windows-1251 table of the systems without an ANSI code page of their own, against the C
// library's own converter.
#include <gtest/gtest.h>
#include <iconv.h>

#include "platform/CodePage.h"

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
