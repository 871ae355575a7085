// UTF-8 both ways, for the window systems; the ANSI side is the build's code page.
#include "platform/CodePage.h"

// Encodes code points as UTF-8 and decodes UTF-8 back, while AnsiToUtf8 goes through code points,
// so the code page matters only in AnsiToCodePoints.
std::string CodePointsToUtf8(std::u32string_view Text)
{
    std::string Out;
    Out.reserve(Text.size());
    for (char32_t C : Text) {
        if (C < 0x80) {
            Out += static_cast<char>(C);
        } else if (C < 0x800) {
            Out += static_cast<char>(0xC0 | (C >> 6));
            Out += static_cast<char>(0x80 | (C & 0x3F));
        } else if (C < 0x10000) {
            // U+20AC takes this branch and becomes E2 82 AC: its top 4 bits, then two groups of 6.
            Out += static_cast<char>(0xE0 | (C >> 12));
            Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
            Out += static_cast<char>(0x80 | (C & 0x3F));
        } else {
            Out += static_cast<char>(0xF0 | (C >> 18));
            Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
            Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
            Out += static_cast<char>(0x80 | (C & 0x3F));
        }
    }
    return Out;
}

std::u32string Utf8ToCodePoints(std::string_view Text)
{
    std::u32string Out;
    Out.reserve(Text.size());
    for (std::size_t At = 0; At < Text.size();) {
        auto Lead = static_cast<unsigned char>(Text[At++]);
        // Counts the continuation bytes the lead calls for; -1 marks a continuation byte standing
        // where a lead should.
        int More = Lead < 0x80 ? 0 : Lead >= 0xF0 ? 3 : Lead >= 0xE0 ? 2 : Lead >= 0xC0 ? 1 : -1;
        if (More < 0 || Lead > 0xF4) {
            Out += U'\uFFFD';
            continue;
        }
        // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three bytes
        // to follow.
        char32_t C = More == 0 ? Lead : Lead & (0x3F >> More);
        int Taken = 0;
        // Stops before a byte that does not continue the sequence, so that byte is read as the
        // next lead: E2 41 gives U+FFFD and then "A".
        while (Taken < More && At < Text.size() && (static_cast<unsigned char>(Text[At]) & 0xC0) == 0x80) {
            C = (C << 6) | (static_cast<unsigned char>(Text[At++]) & 0x3F);
            ++Taken;
        }
        // Indexed by More, the smallest value that needs that length: C0 80 decodes to 0, below
        // 0x80, and is refused.
        constexpr char32_t Least[] = {0, 0x80, 0x800, 0x10000};
        bool Valid = Taken == More && C >= Least[More] && C <= 0x10FFFF && !(C >= 0xD800 && C <= 0xDFFF);
        Out += Valid ? C : U'\uFFFD';
    }
    return Out;
}

std::string AnsiToUtf8(std::string_view Text) { return CodePointsToUtf8(AnsiToCodePoints(Text)); }
