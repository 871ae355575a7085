// Blending a glyph's coverage over what lies beneath, held to figures worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "BlendReference.h"
#include "platform/Canvas.h"
#include "platform/FontEngine.h"
#include "platform/Rasterizer.h"

namespace {

// Every channel moves far and each its own way, so that a channel taken for another, or a
// coverage of 1 or 254 taken for none or full, changes the result.
constexpr std::uint32_t Ink = 0xE614FA;       // 230, 20, 250
constexpr std::uint32_t Backdrop = 0x1EC85A;  // 30, 200, 90

struct TBlendCase {
    int Coverage;
    std::uint32_t Want;  // round(backdrop + (ink - backdrop) * coverage / 255), per channel
};

// 1: 30 + 200/255 = 30.78, 200 - 180/255 = 199.29, 90 + 160/255 = 90.63.
// 128: 30 + 100.39, 200 - 90.35, 90 + 80.31.
// 254: 30 + 199.22, 200 - 179.29, 90 + 159.37.
constexpr TBlendCase InkOverBackdrop[] = {
    {0, 0x1EC85A}, {1, 0x1FC75B}, {128, 0x826EAA}, {254, 0xE515F9}, {255, 0xE614FA},
};

TGlyphMask Row(std::vector<std::uint8_t> Coverage, bool Spans)
{
    TGlyphMask Mask;
    Mask.Width = static_cast<int>(Coverage.size());
    Mask.Height = 1;
    Mask.Coverage = std::move(Coverage);
    if (Spans) Mask.FindInkSpans();
    return Mask;
}

}  // namespace

TEST(BlendTest, EachChannelAtEachCoverageIsTheHandWorkedValue)
{
    std::vector<std::uint8_t> Coverage;
    for (const TBlendCase& C : InkOverBackdrop) Coverage.push_back(static_cast<std::uint8_t>(C.Coverage));
    for (bool Spans : {false, true}) {
        SCOPED_TRACE(Spans ? "with ink spans" : "without ink spans");
        const TGlyphMask Mask = Row(Coverage, Spans);
        std::vector<std::uint32_t> Frame(Coverage.size(), Backdrop);
        TRasterizer Rasterizer({Frame.data(), Mask.Width, 1, Mask.Width});
        TCanvas Canvas(Rasterizer, {0, 0, Mask.Width, 1});
        Canvas.DrawMask(Mask, 0, 0, Ink);
        for (std::size_t I = 0; I < Coverage.size(); ++I) {
            SCOPED_TRACE(InkOverBackdrop[I].Coverage);
            EXPECT_EQ(Frame[I], InkOverBackdrop[I].Want);
            EXPECT_EQ(ReferenceBlend(Ink, Backdrop, InkOverBackdrop[I].Coverage), InkOverBackdrop[I].Want);
        }
    }
}

// The other way round, the ink at coverage c gives what the first pair gives at 255 - c.
TEST(BlendTest, SwappingInkAndBackdropMirrorsTheCoverage)
{
    const std::vector<std::uint8_t> Coverage{255, 254, 127, 1, 0};
    const TGlyphMask Mask = Row(Coverage, true);
    std::vector<std::uint32_t> Frame(Coverage.size(), Ink);
    TRasterizer Rasterizer({Frame.data(), Mask.Width, 1, Mask.Width});
    TCanvas Canvas(Rasterizer, {0, 0, Mask.Width, 1});
    Canvas.DrawMask(Mask, 0, 0, Backdrop);
    // 127: 30 + 99.61, 200 - 89.65, 90 + 79.69.
    const std::uint32_t Want[] = {0x1EC85A, 0x1FC75B, 0x826EAA, 0xE515F9, 0xE614FA};
    for (std::size_t I = 0; I < Coverage.size(); ++I) EXPECT_EQ(Frame[I], Want[I]) << "coverage " << +Coverage[I];
}

// A glyph placed at an offset, partly outside the clip, in a canvas for a part of the frame: what
// lies outside the clip or off the glyph's ink is left as it was, inside each pixel is blended.
TEST(BlendTest, OnlyTheGlyphWithinTheClipIsBlendedWhereItLands)
{
    constexpr int W = 12, H = 6;
    TGlyphMask Mask;
    Mask.Width = 5, Mask.Height = 4;
    // Margins of different widths on each row, one empty row, and the coverages of the table.
    Mask.Coverage = {0, 0, 128, 0, 0, 1, 254, 255, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 254};
    Mask.FindInkSpans();
    EXPECT_EQ(Mask.InkBox, (TRect{0, 0, 5, 4}));
    const std::uint32_t Beneath = 0x1EC85A;
    std::vector<std::uint32_t> Frame(W * H), Want(W * H);
    for (int I = 0; I < W * H; ++I) Frame[I] = Want[I] = Beneath + static_cast<std::uint32_t>(I % 7);  // not plain
    const TRect Clip{3, 1, 7, 5};  // cuts the glyph's first column and last row off
    TRasterizer Rasterizer({Frame.data(), W, H, W});
    TCanvas Canvas(Rasterizer, {0, 0, W, H});
    TCanvas Part = Canvas.Sub({1, 1}, Clip.Offset(-1, -1));
    Part.DrawMask(Mask, 1, 1, Ink);  // the glyph's top-left at (2, 2)
    ReferenceDraw(Want, W, Mask, 2, 2, Ink, Clip);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) EXPECT_EQ(Frame[Y * W + X], Want[Y * W + X]) << X << "," << Y;
    // Coverage 255 in view, in the glyph's second row: the ink itself.
    EXPECT_EQ(Frame[3 * W + 4], Ink);
}

TEST(BlendTest, InkSpansAndTheInkBoxHoldEveryCoveredPixel)
{
    TGlyphMask Mask;
    Mask.Width = 6, Mask.Height = 5;
    Mask.Coverage = {
        0, 0, 0, 0, 0, 0,                      //
        0, 1, 0, 0, 0, 0,                      //
        0, 0, 0, 0, 0, 0,                      //
        0, 0, 9, 0, 0, 255, 0, 0, 0, 0, 0, 0,  //
    };
    Mask.FindInkSpans();
    const std::pair<int, int> Spans[] = {{0, 0}, {1, 2}, {0, 0}, {2, 6}, {0, 0}};
    ASSERT_EQ(Mask.InkSpans.size(), 5u);
    for (int Y = 0; Y < 5; ++Y) {
        EXPECT_EQ(Mask.InkSpans[Y].first < Mask.InkSpans[Y].second, Spans[Y].first < Spans[Y].second) << Y;
        if (Spans[Y].first < Spans[Y].second) {
            EXPECT_EQ(Mask.InkSpans[Y], Spans[Y]) << Y;
        }
    }
    EXPECT_EQ(Mask.InkBox, (TRect{1, 1, 6, 4}));
    EXPECT_EQ(Mask.InkBounds(), (TRect{1, 1, 6, 4}));
    TGlyphMask Blank;
    Blank.Width = 3, Blank.Height = 2;
    Blank.Coverage.assign(6, 0);
    EXPECT_EQ(Blank.InkBounds(), (TRect{0, 0, 3, 2})) << "spans not found yet: the whole mask";
    Blank.FindInkSpans();
    EXPECT_TRUE(Blank.InkBounds().IsEmpty());
}
