// A copy cuts back the fills it hides: what is left is worked out by hand, and the list drawn shows
// what doing each operation in turn shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/PaintList.h"
#include "platform/Rasterizer.h"
#include "platform/headless/HeadlessHost.h"

namespace {

// Feeds short runs of fills and copies to a TPaintList and checks both the operations it keeps and
// the pixels they produce. Each case's steps go two ways: into the list, and through DoneInTurn,
// which paints them plainly to give the expected frame. A headless window then draws the list, and
// a rasterizer replays it into a smaller, offset buffer; both results are compared with that
// frame. Image, frame and window share this one side length, so a single index serves them all. A
// last test covers the list's limit on operations and starting again after a clear.
constexpr int Size = 40;

struct TStep {
    TPaintOp::TKind Kind;
    TRect Area;
    // A copy leaves this at 0, since its pixels come from the image.
    std::uint32_t Pixel = 0;  // Fill
};

// An image whose every pixel differs from every other and from the fills.
struct TTestImage {
    std::vector<std::uint32_t> Pixels;
    TPixelImage Image;
    TTestImage() : Pixels(static_cast<std::size_t>(Size) * Size)
    {
        // Values run from 0x100000 to 0x10063F, clear of the three fill colours and the 0xABCDEF
        // background, so a copy taken from the wrong place shows up as wrong pixels.
        for (std::size_t I = 0; I < Pixels.size(); ++I) Pixels[I] = 0x100000u + static_cast<std::uint32_t>(I);
        // The image points into Pixels, so that vector must keep its storage for as long as Image
        // is used.
        Image = {Pixels.data(), Size, Size, NewPixelImageStamp()};
    }
};

// Each step done in turn on a plain frame, the image's top-left at the frame's.
std::vector<std::uint32_t> DoneInTurn(const std::vector<TStep>& Steps, const TTestImage& Image)
{
    // The window's frame and the partial buffer start from this same value, so pixels that no step
    // touches compare equal.
    std::vector<std::uint32_t> Frame(static_cast<std::size_t>(Size) * Size, 0xABCDEF);
    for (const TStep& S : Steps)
        for (int Y = S.Area.Top; Y < S.Area.Bottom; ++Y)
            for (int X = S.Area.Left; X < S.Area.Right; ++X) {
                // Nothing is clipped here, so every step's area must lie within 0 to 40; right and
                // bottom are exclusive, which makes 40 itself allowed.
                const std::size_t At = static_cast<std::size_t>(Y) * Size + X;
                Frame[At] = S.Kind == TPaintOp::Fill ? S.Pixel : Image.Pixels[At];
            }
    return Frame;
}

TEST(PaintListCutTest, ACopyRemovesOrCutsBackTheFillsItHidesAndTheListShowsTheSame)
{
    const TRect F{10, 10, 30, 30};
    const std::uint32_t A = 0x112233, B = 0x445566, C = 0x778899;
    struct Case {
        const char* What;
        std::vector<TStep> Steps;
        std::vector<TRect> Fills;  // what the list keeps of the fills, in order
    };
    // A fill is cut only when what remains is a single rectangle. The copy {5, 5, 35, 15} spans
    // the whole width of F and covers its rows 10 to 14, leaving {10, 15, 30, 30}; the corner copy
    // {5, 5, 15, 15} would leave an L, so F stays whole. Order matters too: in the last case the
    // first copy comes before the fill and cannot cut it, while the later one spans columns 5 to
    // 24 and takes rows 20 to 24, leaving {5, 5, 25, 20}.
    const Case Cases[] = {
        {"covered with room to spare", {{TPaintOp::Fill, F, A}, {TPaintOp::Copy, {5, 5, 35, 35}}}, {}},
        {"covered exactly", {{TPaintOp::Fill, F, A}, {TPaintOp::Copy, F}}, {}},
        {"across the top", {{TPaintOp::Fill, F, A}, {TPaintOp::Copy, {5, 5, 35, 15}}}, {{10, 15, 30, 30}}},
        {"across the bottom", {{TPaintOp::Fill, F, A}, {TPaintOp::Copy, {10, 25, 30, 35}}}, {{10, 10, 30, 25}}},
        {"down the left", {{TPaintOp::Fill, F, A}, {TPaintOp::Copy, {10, 0, 12, 30}}}, {{12, 10, 30, 30}}},
        {"down the right", {{TPaintOp::Fill, F, A}, {TPaintOp::Copy, {29, 10, 40, 40}}}, {{10, 10, 29, 30}}},
        {"across the middle would leave two", {{TPaintOp::Fill, F, A}, {TPaintOp::Copy, {5, 15, 35, 25}}}, {F}},
        {"down the middle would leave two", {{TPaintOp::Fill, F, A}, {TPaintOp::Copy, {15, 0, 25, 40}}}, {F}},
        {"a corner would leave an L", {{TPaintOp::Fill, F, A}, {TPaintOp::Copy, {5, 5, 15, 15}}}, {F}},
        {"a hole would leave a ring", {{TPaintOp::Fill, F, A}, {TPaintOp::Copy, {15, 15, 25, 25}}}, {F}},
        {"touching the side only", {{TPaintOp::Fill, F, A}, {TPaintOp::Copy, {30, 0, 40, 40}}}, {F}},
        {"apart", {{TPaintOp::Fill, F, A}, {TPaintOp::Copy, {32, 32, 38, 38}}}, {F}},
        {"across but below it", {{TPaintOp::Fill, F, A}, {TPaintOp::Copy, {5, 32, 35, 38}}}, {F}},
        {"down but right of it", {{TPaintOp::Fill, F, A}, {TPaintOp::Copy, {31, 0, 33, 40}}}, {F}},
        {"every fill it hides, one after another",
         {{TPaintOp::Fill, {0, 0, 10, 10}, A},
          {TPaintOp::Fill, {2, 2, 8, 8}, B},
          {TPaintOp::Fill, {0, 5, 10, 20}, C},
          {TPaintOp::Fill, {30, 30, 40, 40}, A},
          {TPaintOp::Copy, {0, 0, 10, 10}}},
         {{0, 10, 10, 20}, {30, 30, 40, 40}}},
        {"a fill after a copy stays whole, and a later copy cuts it",
         {{TPaintOp::Copy, {0, 0, 20, 20}}, {TPaintOp::Fill, {5, 5, 25, 25}, B}, {TPaintOp::Copy, {0, 20, 30, 40}}},
         {{5, 5, 25, 20}}},
    };
    TTestImage Image;
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.What);
        TPaintList List;
        for (const TStep& S : K.Steps)
            if (S.Kind == TPaintOp::Fill)
                List.Fill(S.Area, S.Pixel);
            else
                List.Copy(Image.Image, {0, 0}, S.Area);
        ASSERT_TRUE(List.Complete());
        std::vector<TRect> Fills;
        std::size_t Copies = 0;
        for (const TPaintOp& Op : List.Ops()) {
            if (Op.Kind == TPaintOp::Fill) Fills.push_back(Op.Area);
            Copies += Op.Kind == TPaintOp::Copy;
        }
        EXPECT_EQ(Fills, K.Fills);
        // Copies are expected to survive in full, since only fills are cut; the last case has two
        // and the others one.
        EXPECT_EQ(Copies, static_cast<std::size_t>(std::count_if(K.Steps.begin(), K.Steps.end(), [](const TStep& S) {
                      return S.Kind == TPaintOp::Copy;
                  })));

        THeadlessWindow Window({{0, 0, Size, Size}, "", {}});
        TFrameBuffer Frame = Window.Frame({0, 0, Size, Size});
        // The background has to be in place before the list is drawn over it. Filling in one run
        // counts on the frame's rows lying end to end.
        std::fill(Frame.Pixels, Frame.Pixels + Size * Size, 0xABCDEF);
        ASSERT_TRUE(Window.Draw(List));
        const std::vector<std::uint32_t> Expected = DoneInTurn(K.Steps, Image);
        // Mismatches are counted so that a bad case gives one failure and not up to 1600.
        int Wrong = 0;
        for (int Y = 0; Y < Size; ++Y)
            for (int X = 0; X < Size; ++X)
                Wrong += Window.Pixel(X, Y) != Expected[static_cast<std::size_t>(Y) * Size + X];
        EXPECT_EQ(Wrong, 0);

        // Into a frame for part of the client only, its first pixel at client (5, 7).
        constexpr int PartWidth = Size - 5, PartHeight = Size - 7;
        std::vector<std::uint32_t> Part(static_cast<std::size_t>(PartWidth) * PartHeight, 0xABCDEF);
        // The same list is used a second time, now with client (5, 7) at index 0, so client (10,
        // 10) lands at 3 * 35 + 5 = 110. Areas that start above or left of the part must be
        // clipped: the copy {5, 5, 35, 35} begins two rows too high.
        TRasterizer({Part.data(), PartWidth, PartHeight, PartWidth, {5, 7}}).Replay(List);
        Wrong = 0;
        for (int Y = 7; Y < Size; ++Y)
            for (int X = 5; X < Size; ++X)
                Wrong += Part[static_cast<std::size_t>(Y - 7) * PartWidth + (X - 5)] !=
                         Expected[static_cast<std::size_t>(Y) * Size + X];
        EXPECT_EQ(Wrong, 0);
    }
}

TEST(PaintListCutTest, AListTooLongIsNotCompleteAndAClearStartsAgain)
{
    TPaintList List;
    // Exactly MaxOps operations still fit. The fills are identical, yet each takes a place,
    // because fills do not remove one another.
    for (std::size_t I = 0; I < TPaintList::MaxOps; ++I) List.Fill({0, 0, 1, 1}, 0);
    EXPECT_TRUE(List.Complete());
    List.Fill({0, 0, 1, 1}, 0);
    EXPECT_FALSE(List.Complete());
    // Clearing must reset the overflow state as well as drop the operations.
    List.Clear();
    EXPECT_TRUE(List.Complete());
    EXPECT_TRUE(List.Ops().empty());
}

}  // namespace
