// Tiles on top of one another: which one shows and which one a press picks.
#include <string>
#include <vector>

#include "BlendReference.h"
#include "BoardFixture.h"
#include "platform/FontEngine.h"

namespace {

const TShiftState L{ssLeft};

TMouseMessage Down(int X, int Y) { return {maDown, mbLeft, L, X, Y, 0}; }
TMouseMessage Move(int X, int Y) { return {maMove, mbLeft, L, X, Y, 0}; }
TMouseMessage Up(int X, int Y) { return {maUp, mbLeft, {}, X, Y, 0}; }

struct TOverlapCase {
    const char* What;
    int Under, Over;                      // Over comes later among the form's controls
    std::vector<TMouseMessage> Messages;  // how the two come to overlap, from the column
    bool UnderShows;                      // whether Under's ink shows where they overlap
    TPoint Press;                         // in the overlap: the later tile takes it
};

}  // namespace

// Every tile says Ш (long solid strokes, the same ink in the same place for equal positions);
// Under's ink is red and Over's green. Tile i stands at (tiles::Left, tiles::Top(i)), 38 pixels high.
TEST_F(BoardTest, OverlappingTilesShowAndTakeTheMouseInCreationOrder)
{
    const TOverlapCase Cases[] = {
        {"a later tile dragged onto an earlier one hides it wherever it has ink",
         1,
         2,
         {Down(15, 50), Move(15, 20), Up(15, 20)},
         false,
         {20, 20}},
        {"a later tile dragged part way over an earlier one lets it show where it has none",
         1,
         2,
         {Down(15, 50), Move(20, 20), Up(20, 20)},
         true,
         {30, 20}},
        {"an earlier tile dragged onto a later one passes beneath it",
         1,
         5,
         {Down(20, 20), Move(20, 140), Up(20, 140)},
         false,
         {20, 140}},
        {"a later tile dragged up the column onto an earlier one stays on top",
         1,
         5,
         {Down(20, 140), Move(20, 20), Up(20, 20)},
         false,
         {20, 20}},
        // Tile 1 has no ink in its lowest rows: the press goes by the rectangles, not the ink.
        {"in the column, the next tile's top rows lie over a tile's lowest", 1, 2, {}, false, {15, 40}},
    };
    const std::string Sha(1, static_cast<char>(0xD8));
    for (const TOverlapCase& C : Cases) {
        SCOPED_TRACE(C.What);
        MakeBoard(12345);
        for (int I = 1; I <= 15; ++I) Tile(I)->SetCaption(Sha);
        Tile(C.Under)->Font()->SetColor(0x0000FF);
        Tile(C.Over)->Font()->SetColor(0x00FF00);
        for (const TMouseMessage& M : C.Messages) Form1->DispatchMouse(M);
        const TRect Both = Tile(C.Under)->BoundsRect().Intersection(Tile(C.Over)->BoundsRect());
        ASSERT_FALSE(Both.IsEmpty());
        for (int Pass = 0; Pass < 2; ++Pass) {  // the second paint may reuse what the first prepared
            SCOPED_TRACE(Pass);
            Form1->InvalidateRect({0, 0, Form1->ClientWidth(), Form1->ClientHeight()});
            Form1->Update();
            int Red = 0, Green = 0;
            for (int Y = Both.Top; Y < Both.Bottom; ++Y)
                for (int X = Both.Left; X < Both.Right; ++X)
                    Red += Window().Pixel(X, Y) == 0xFF0000, Green += Window().Pixel(X, Y) == 0x00FF00;
            EXPECT_GT(Green, 0);
            if (C.UnderShows)
                EXPECT_GT(Red, 0);
            else
                EXPECT_EQ(Red, 0);
        }
        // The press goes to the later tile, and the drag that follows moves that tile alone.
        ASSERT_TRUE(Both.Contains(C.Press));
        const TPoint UnderAt{Tile(C.Under)->Left(), Tile(C.Under)->Top()};
        const TPoint OverAt{Tile(C.Over)->Left(), Tile(C.Over)->Top()};
        EXPECT_EQ(Form1->ControlAtPos(C.Press), Tile(C.Over));
        Form1->DispatchMouse(Down(C.Press.X, C.Press.Y));
        EXPECT_EQ(Form1->CaptureControl(), Tile(C.Over));
        Form1->DispatchMouse(Move(C.Press.X + 200, C.Press.Y + 50));
        EXPECT_EQ(Tile(C.Over)->Left(), OverAt.X + 200);
        EXPECT_EQ(Tile(C.Over)->Top(), OverAt.Y + 50);
        EXPECT_EQ(Tile(C.Under)->Left(), UnderAt.X);
        EXPECT_EQ(Tile(C.Under)->Top(), UnderAt.Y);
    }
}

namespace {

// What the board should show, worked out the plain way: the background, then every tile in
// creation order, an opaque one's rectangle filled with its colour, and its glyph blended over
// what is there, nothing taken as known.
std::vector<std::uint32_t> Composed(int Width, int Height)
{
    std::vector<std::uint32_t> Want(static_cast<std::size_t>(Width) * Height, ColorToPixel(clBtnFace));
    for (int I = 0; I < Form1->ControlCount(); ++I) {
        auto* Lab = static_cast<TLabel*>(Form1->Control(I));
        const TRect Shown = Lab->BoundsRect().Intersection({0, 0, Width, Height});
        if (!Lab->Transparent())
            for (int Y = Shown.Top; Y < Shown.Bottom; ++Y)
                for (int X = Shown.Left; X < Shown.Right; ++X) Want[Y * Width + X] = ColorToPixel(Lab->Color());
        const TGlyphMask& Mask = TFontEngine::Instance().Mask(*Lab->Font(), Lab->Caption());
        ReferenceDraw(Want, Width, Mask, Lab->Left(), Lab->Top(), ColorToPixel(Lab->Font()->Color()), Shown);
    }
    return Want;
}

struct TStack {
    const char* What;
    std::vector<std::pair<int, TPoint>> Moves;  // tile, new place
    std::vector<int> Opaque;                    // tiles that paint their own background
};

}  // namespace

// Tiles whose rectangles overlap are painted each as if alone where their ink does not meet, and
// blended where it does: either way the pixels are those of blending every glyph in turn, for the
// whole window and for a part of it that cuts through the overlaps.
TEST_F(BoardTest, TilesOverTilesShowEveryGlyphBlendedInCreationOrder)
{
    const TStack Stacks[] = {
        {"the column as made", {}, {}},
        {"a later tile's margin over an earlier tile's ink", {{2, {10, 27}}}, {}},
        {"ink over ink", {{2, {14, 16}}}, {}},
        {"beside, boxes overlapping", {{2, {28, 10}}}, {}},
        {"an earlier tile over a later one", {{4, {12, 112}}}, {}},
        {"three on one spot", {{2, {12, 7}}, {3, {8, 9}}}, {}},
        {"an opaque tile beneath a transparent one", {{2, {14, 16}}}, {1}},
        {"a transparent tile beneath an opaque one", {{2, {14, 16}}}, {2}},
        {"a transparent tile's margin over an opaque one", {{2, {30, 12}}}, {1}},
        {"every other tile of the column opaque", {}, {1, 3, 5, 7}},
    };
    for (std::uint32_t Seed : {12345u, 777u, 4242u}) {
        for (const TStack& S : Stacks) {
            SCOPED_TRACE(std::string(S.What) + ", seed " + std::to_string(Seed));
            MakeBoard(Seed);
            for (const auto& [I, P] : S.Moves) Tile(I)->SetBounds(P.X, P.Y, Tile(I)->Width(), Tile(I)->Height());
            for (int I : S.Opaque) {
                Tile(I)->SetTransparent(false);
                Tile(I)->SetColor(0x3C8CDC);  // every channel apart from the form's
            }
            const int W = Form1->ClientWidth(), H = Form1->ClientHeight();
            const std::vector<std::uint32_t> Want = Composed(W, H);
            for (const TRect& Part : {TRect{0, 0, W, H}, TRect{0, 20, 25, 60}, TRect{15, 0, 60, 140}}) {
                Form1->InvalidateRect(Part);
                Form1->Update();
                int Wrong = 0;
                for (int Y = 0; Y < H; ++Y)
                    for (int X = 0; X < W; ++X) Wrong += Window().Pixel(X, Y) != Want[Y * W + X];
                EXPECT_EQ(Wrong, 0) << "after painting " << Part.Left << "," << Part.Top << "," << Part.Right << ","
                                    << Part.Bottom;
            }
        }
    }
}
