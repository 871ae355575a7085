// Colours: what the layer shows, and the ones it refuses rather than paint as something else.
#include <gtest/gtest.h>

#include <optional>

#include "platform/Graphics.h"
#include "platform/StdCtrls.h"
#include "platform/SysUtils.h"

TEST(ColorTest, KnownColoursGiveTheirPixelsAndOthersAreRefusedWhereTheyAreSet)
{
    struct Case {
        TColor Color;
        std::optional<std::uint32_t> Pixel;  // nothing: refused
    };
    const Case Cases[] = {
        {0x000000, 0x000000},
        {0x123456, 0x563412},  // red in the low byte
        {0xFFFFFF, 0xFFFFFF},
        {clBtnFace, 0xF0F0F0},
        {clWindowText, 0x000000},
        {clScrollBar, 0xC8C8C8},
        {static_cast<TColor>(0xFF0000FFu), std::nullopt},  // a system colour the layer has not
        {static_cast<TColor>(0xFF000001u), std::nullopt},
        {0x01000005, std::nullopt},  // a high byte of neither kind
        {static_cast<TColor>(0x80000000u), std::nullopt},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Color);
        EXPECT_EQ(IsColorShown(C.Color), C.Pixel.has_value());
        TFont Font;
        Font.SetColor(0x00FF00);
        TLabel Lab(nullptr);
        Lab.SetColor(0x00FF00);
        if (C.Pixel) {
            EXPECT_EQ(ColorToPixel(C.Color), *C.Pixel);
            Font.SetColor(C.Color);
            Lab.SetColor(C.Color);
            EXPECT_EQ(Font.Color(), C.Color);
            EXPECT_EQ(Lab.Color(), C.Color);
        } else {
            EXPECT_THROW(ColorToPixel(C.Color), EInvalidColor);
            EXPECT_THROW(Font.SetColor(C.Color), EInvalidColor);
            EXPECT_THROW(Lab.SetColor(C.Color), EInvalidColor);
            EXPECT_EQ(Font.Color(), 0x00FF00);
            EXPECT_EQ(Lab.Color(), 0x00FF00);
        }
    }
}
