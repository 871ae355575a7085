// Points to pixels: a font's size in points gives a character height of round(size * dpi / 72)
// pixels without internal leading, at the resolution the font was made for, and back.
#include <gtest/gtest.h>

#include "platform/Graphics.h"

TEST(FontSizeTest, PointsBecomeTheRoundedCharacterHeightAtEachResolution)
{
    struct Case {
        int PixelsPerInch, Points, Pixels;  // worked by hand: Points * PixelsPerInch / 72, rounded
    };
    const Case Cases[] = {
        {96, 24, 32},  {96, 8, 11},    {96, 10, 13},  {96, 1, 1},                  // 10.67, 13.33, 1.33
        {110, 24, 37}, {110, 8, 12},   {110, 10, 15}, {110, 18, 28}, {110, 1, 2},  // 36.67, 12.22, 15.28, 27.5, 1.53
        {120, 24, 40}, {120, 8, 13},   {120, 10, 17}, {120, 9, 15},                // 13.33, 16.67
        {144, 24, 48}, {144, 8, 16},   {144, 11, 22}, {150, 24, 50}, {150, 8, 17},
        {150, 10, 21}, {150, 6, 13},   {150, 9, 19},  // 16.67, 20.83, 12.5, 18.75
        {110, 0, 0},   {150, -6, -13},  // a negative size is a cell height: the same rounding, away from zero
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Points) + " pt at " + std::to_string(C.PixelsPerInch) + " dpi");
        TFont Font;
        Font.SetPixelsPerInch(C.PixelsPerInch);
        Font.SetSize(C.Points);
        EXPECT_EQ(Font.Height(), -C.Pixels);
        // Back to points, rounded again: the size given, as every case here comes back whole.
        EXPECT_EQ(Font.Size(), C.Points);
    }
}

// Heights set in pixels read back as points rounded the same way.
TEST(FontSizeTest, PixelHeightsReadBackAsRoundedPoints)
{
    struct Case {
        int PixelsPerInch, Height, Points;
    };
    const Case Cases[] = {
        {96, -11, 8},    // 8.25
        {96, -14, 11},   // 10.5, away from zero
        {110, -37, 24},  // 24.22
        {110, -13, 9},   // 8.51
        {120, -14, 8},   // 8.4
        {150, -25, 12},  // 12
        {150, -23, 11},  // 11.04
        {144, 20, -10},  // a cell height gives a negative size
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Height) + " px at " + std::to_string(C.PixelsPerInch) + " dpi");
        TFont Font;
        Font.SetPixelsPerInch(C.PixelsPerInch);
        Font.SetHeight(C.Height);
        EXPECT_EQ(Font.Size(), C.Points);
    }
}
