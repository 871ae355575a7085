// The ANSI code page is the system's: the locale Wine runs in picks 1251 or 1252, and the board's
// letter codes 192..223 come out as the capitals of that code page.
#include <gtest/gtest.h>

#include "GdiReference.h"
#include "platform/CodePage.h"

TEST(CodePageWindowsTest, LettersAndSymbolsAreThoseOfTheSystemsCodePage)
{
    unsigned CodePage = ExpectedCodePage();
    ASSERT_TRUE(CodePage == 1251 || CodePage == 1252) << "LETTERBOARD_CODE_PAGE is not set for this run";
    ASSERT_EQ(GetACP(), CodePage);
    std::u32string Capitals;
    for (int Code = 192; Code < 224; ++Code) {
        SCOPED_TRACE(Code);
        char32_t Want = CapitalOf(CodePage, static_cast<unsigned char>(Code));
        EXPECT_EQ(AnsiToCodePoint(static_cast<unsigned char>(Code)), Want);
        Capitals += Want;
    }
    std::string Codes;
    for (int Code = 192; Code < 224; ++Code) Codes += static_cast<char>(Code);
    EXPECT_EQ(AnsiToCodePoints(Codes), Capitals);

    struct Case {
        unsigned char Byte;
        char32_t In1251, In1252;
    };
    const Case Cases[] = {{'A', U'A', U'A'},
                          {0x00, 0, 0},
                          {0x80, U'\u0402', U'\u20AC'},
                          {0xA8, U'\u0401', U'\u00A8'},
                          {0xB9, U'\u2116', U'\u00B9'},
                          {0xFF, U'\u044F', U'\u00FF'}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Byte);
        EXPECT_EQ(AnsiToCodePoint(C.Byte), CodePage == 1251 ? C.In1251 : C.In1252);
    }
    EXPECT_EQ(AnsiToUtf8("\xC0\xDF"), CodePage == 1251 ? "\xD0\x90\xD0\xAF" : "\xC3\x80\xC3\x9F");  // АЯ or Àß
    EXPECT_EQ(AnsiToCodePoints(""), U"");
}
