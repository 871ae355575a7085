// Text the system gives in UTF-16 reaches the layer's UTF-8 whole: its error texts in the user's
// language included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/win32/Win32Errors.h"
#include "platform/win32/Win32Text.h"

TEST(Win32Text, Utf16BecomesUtf8ByteForByte)
{
    struct Case {
        std::wstring In;
        std::string Out;
    };
    const Case Cases[] = {
        {L"", ""},
        {L"Form1", "Form1"},
        {L"\u0416\u044f", "\xD0\x96\xD1\x8F"},               // Cyrillic, two bytes each
        {L"\u20AC", "\xE2\x82\xAC"},                         // three bytes
        {std::wstring{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},  // a surrogate pair: one code point, four bytes
        {std::wstring{L'a', 0xD83D, L'b'}, "a\xEF\xBF\xBD"
                                           "b"},  // a lone surrogate: U+FFFD
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Out);
        EXPECT_EQ(Utf16ToUtf8(C.In), C.Out);
    }
}

// Wine gives the system's texts in the locale's language: Russian under ru_RU, whose letters
// were lost before they reached UTF-8.
TEST(Win32Text, TheSystemsErrorTextComesWholeInTheUsersLanguage)
{
    const std::string Text = SystemErrorText(ERROR_INVALID_WINDOW_HANDLE);
    SCOPED_TRACE(Text);
    const std::string Prefix = "error 1400: ";
    ASSERT_EQ(Text.compare(0, Prefix.size(), Prefix), 0);
    const std::string Said = Text.substr(Prefix.size());
    ASSERT_FALSE(Said.empty());
    EXPECT_NE(Said.front(), ' ');
    EXPECT_NE(Said.back(), ' ');
    EXPECT_EQ(Said.find_first_of("\r\n"), std::string::npos);
    // Back to UTF-16 it is a run of letters and punctuation, no replacement character among them.
    const std::wstring Wide = Utf8ToUtf16(Said);
    EXPECT_EQ(Wide.find(L'\uFFFD'), std::wstring::npos);
    int Cyrillic = 0, Latin = 0;
    for (wchar_t C : Wide) {
        Cyrillic += C >= 0x0400 && C < 0x0500;
        Latin += (C >= L'a' && C <= L'z') || (C >= L'A' && C <= L'Z');
    }
    const char* Page = std::getenv("LETTERBOARD_CODE_PAGE");
    ASSERT_NE(Page, nullptr) << "run through ctest, which says which code page the locale gives";
    if (std::string(Page) == "1251") {
        EXPECT_GT(Cyrillic, 5);
    } else {
        EXPECT_EQ(Cyrillic, 0);
        EXPECT_GT(Latin, 5);
    }
    EXPECT_EQ(SystemErrorText(0xFFFFFFF0u).rfind("error 4294967280", 0), 0u);
}
