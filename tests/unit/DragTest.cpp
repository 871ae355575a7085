// Dragging tiles: routing of presses and moves, capture, and the two handlers.
#include "BoardFixture.h"

namespace {

// Drives tile dragging by sending mouse messages to the form, directly or through the host's event
// queue, and checks where tiles end up, who holds the capture, what is repainted and how a
// throwing handler is reported. A press stores the grab point, relative to the control that gets
// it, in DownX and DownY; later moves with only the left button held place the tile so that this
// point stays under the pointer. Messages therefore have to come in the order a real mouse gives
// them, except where a case leaves out the press on purpose.
const TShiftState L{ssLeft};

// The shift state is the one after the event: a press lists its own button among those held, a
// release no longer does. A move names mbLeft only to fill the field; the buttons held during it
// are in S.
TMouseMessage Down(TMouseButton B, TShiftState S, int X, int Y) { return {maDown, B, S, X, Y, 0}; }
TMouseMessage Up(TMouseButton B, TShiftState S, int X, int Y) { return {maUp, B, S, X, Y, 0}; }
TMouseMessage Move(TShiftState S, int X, int Y) { return {maMove, mbLeft, S, X, Y, 0}; }

struct TTilePlace {
    int Tile, Left, Top;
};

// DownX and DownY are the grab point expected after the last message. Tile 1 stands at (10, 5), so
// a press at (20, 20) gives (10, 15).
struct TDragCase {
    const char* What;
    std::vector<TMouseMessage> Messages;
    std::vector<TTilePlace> Want;  // tiles not named stay where they were made
    int DownX, DownY;
};

}  // namespace

// Tile i stands at (tiles::Left, tiles::Top(i)) and is 38 pixels high; OverlapTest has the tiles that overlap.
TEST_F(BoardTest, DragScenarios)
{
    // A tile's new place is the pointer less the grab point: in the first case (220 - 10, 170 -
    // 15) = (210, 155). In the second-button case the middle press at (60, 60) reaches the tile
    // still at (10, 5), so the grab point becomes (50, 55) and the move to (110, 110) puts the
    // tile at (60, 55). In the background case the form holds the capture, so tiles 3 and 4 stay
    // put although the pointer passes over them.
    const TDragCase Cases[] = {
        {"plain drag keeps the grabbed point under the pointer",
         {Down(mbLeft, L, 20, 20), Move(L, 120, 70), Move(L, 220, 170), Up(mbLeft, {}, 220, 170)},
         {{1, 210, 155}},
         10,
         15},
        {"the drag goes on outside the client area",
         {Down(mbLeft, L, 20, 20), Move(L, -300, -500), Move(L, 5000, 90000), Up(mbLeft, {}, 5000, 90000)},
         {{1, 4990, 89985}},
         10,
         15},
        {"Shift freezes, then the tile jumps back under the pointer",
         {Down(mbLeft, L, 20, 20), Move({ssLeft, ssShift}, 100, 100), Move(L, 110, 100)},
         {{1, 100, 85}},
         10,
         15},
        {"Ctrl freezes", {Down(mbLeft, L, 20, 20), Move({ssLeft, ssCtrl}, 100, 100)}, {{1, 10, 5}}, 10, 15},
        {"Alt freezes", {Down(mbLeft, L, 20, 20), Move({ssLeft, ssAlt}, 100, 100)}, {{1, 10, 5}}, 10, 15},
        {"a second button freezes, and its press is the new grab point",
         {Down(mbLeft, L, 20, 20), Down(mbMiddle, {ssLeft, ssMiddle}, 60, 60), Move({ssLeft, ssMiddle}, 100, 100),
          Up(mbMiddle, L, 100, 100), Move(L, 110, 110)},
         {{1, 60, 55}},
         50,
         55},
        {"a right press during a drag goes to the dragged tile",
         {Down(mbLeft, L, 20, 20), Down(mbRight, {ssLeft, ssRight}, 300, 300), Up(mbRight, L, 300, 300),
          Move(L, 310, 310)},
         {{1, 20, 15}},
         290,
         295},
        {"a right press moves nothing but sets the grab point",
         {Down(mbRight, {ssRight}, 25, 25), Up(mbRight, {}, 25, 25)},
         {{1, 10, 5}},
         15,
         20},
        {"a right press, then a move with the left button held and no press",
         {Down(mbRight, {ssRight}, 25, 25), Up(mbRight, {}, 25, 25), Move(L, 30, 30)},
         {{1, 15, 10}},
         15,
         20},
        {"a move with the left button held and no press first moves from (0, 0)",
         {Move(L, 20, 20)},
         {{1, 20, 20}},
         0,
         0},
        {"a drag from the background picks up nothing it passes",
         {Down(mbLeft, L, 300, 300), Move(L, 15, 70), Move(L, 15, 100), Up(mbLeft, {}, 15, 100)},
         {{3, 10, 65}, {4, 10, 95}},
         0,
         0},
        {"a release ends the drag",
         {Down(mbLeft, L, 20, 20), Move(L, 50, 50), Up(mbLeft, {}, 50, 50), Move({}, 80, 80), Move(L, 300, 300)},
         {{1, 40, 35}},
         10,
         15},
        {"moves without a button do nothing", {Move({}, 20, 20), Move({ssShift}, 20, 20)}, {{1, 10, 5}}, 0, 0},
    };
    for (const TDragCase& C : Cases) {
        SCOPED_TRACE(C.What);
        // A new board for each case puts the tiles back in their places and lets the cases without
        // a press start from a grab point of (0, 0).
        MakeBoard(777);
        for (const TMouseMessage& M : C.Messages) Form1->DispatchMouse(M);
        for (int I = 1; I <= tiles::Count; ++I) {
            SCOPED_TRACE(I);
            // Starts from the tile's original place and replaces it only if the case names the
            // tile, so a tile moved by mistake fails too.
            TTilePlace Want{I, tiles::Left, tiles::Top(I)};
            for (const TTilePlace& P : C.Want)
                if (P.Tile == I) Want = P;
            EXPECT_EQ(Tile(I)->Left(), Want.Left);
            EXPECT_EQ(Tile(I)->Top(), Want.Top);
        }
        EXPECT_EQ(DownX, C.DownX);
        EXPECT_EQ(DownY, C.DownY);
    }
}

TEST_F(BoardTest, CaptureLastsFromTheLeftPressToItsRelease)
{
    Mouse(maDown, mbLeft, L, 20, 20);
    EXPECT_EQ(Form1->CaptureControl(), Tile(1));
    Mouse(maMove, mbLeft, L, 600, 600);
    EXPECT_EQ(Form1->CaptureControl(), Tile(1));
    Mouse(maUp, mbLeft, {}, 600, 600);
    EXPECT_EQ(Form1->CaptureControl(), nullptr);
    // A left press on the background captures the form itself, which keeps a drag begun there from
    // passing to a tile.
    Mouse(maDown, mbLeft, L, 300, 300);
    EXPECT_EQ(Form1->CaptureControl(), Form1);
    Mouse(maUp, mbLeft, {}, 300, 300);
    Mouse(maDown, mbRight, {ssRight}, 20, 20);
    EXPECT_EQ(Form1->CaptureControl(), nullptr);
}

TEST_F(BoardTest, ADragRepaintsOnlyWhereTheTileWasAndIs)
{
    Mouse(maDown, mbLeft, L, 20, 20);
    // The pointer ends at (30, 25), which takes the tile from (10, 5) to (20, 10). No Update runs
    // between the moves, so all five have to be covered by the single present below.
    for (int I = 1; I <= 5; ++I) Mouse(maMove, mbLeft, L, 20 + 2 * I, 20 + I);
    int Presents = Window().PresentCount();
    Form1->Update();
    EXPECT_EQ(Window().PresentCount(), Presents + 1);
    ASSERT_EQ(Window().LastPresented().size(), 1u);
    // One rectangle spans both places, from (10, 5) to the new right and bottom edges. Had an
    // earlier move already been painted, it would no longer reach back to the starting place.
    TRect Want = Bounds(10, 5, Tile(1)->Width(), 38).Union(Tile(1)->BoundsRect());
    EXPECT_EQ(Window().LastPresented()[0], Want);
    // The old place shows the background again, the new one the tile.
    std::uint32_t Ink = ColorToPixel(Tile(1)->Font()->Color());
    int Found = 0;
    for (int Y = Tile(1)->Top(); Y < Tile(1)->Top() + 30; ++Y)
        for (int X = Tile(1)->Left(); X < Tile(1)->Left() + Tile(1)->Width(); ++X) Found += Window().Pixel(X, Y) == Ink;
    EXPECT_GT(Found, 20);
    Form1->Update();
    EXPECT_EQ(Window().PresentCount(), Presents + 1) << "nothing changed, nothing to present";
}

// The form itself is no label: a move handler bound to it fails its checked conversion.
TEST_F(BoardTest, AnExceptionInAHandlerIsReportedAndTheNextEventIsHandled)
{
    Form1->OnMouseMove = TMouseMoveEvent::Of<&TForm1::LabMouseMove>(Form1);
    auto Message = [](const TMouseMessage& M) {
        THostEvent E;
        E.Kind = THostEventKind::Mouse;
        E.Window = Form1->Window();
        E.Mouse = M;
        Host().Push(E);
    };
    // Both events are queued before the pump runs, so the second is handled only if the loop
    // outlives the exception from the first. The right press lands on tile 1 and leaves 25 - 10 =
    // 15 and 25 - 5 = 20 as proof.
    Message(Move(L, 300, 300));
    Message(Down(mbRight, {ssRight}, 25, 25));
    testing::internal::CaptureStderr();
    Application->ProcessMessages();
    std::string Err = testing::internal::GetCapturedStderr();
    EXPECT_NE(Err.find("Invalid class typecast"), std::string::npos) << Err;
    ASSERT_EQ(Host().Errors.size(), 1u);
    EXPECT_EQ(Host().Errors[0], "Form1: Invalid class typecast");
    EXPECT_EQ(DownX, 15);
    EXPECT_EQ(DownY, 20);
    EXPECT_FALSE(Application->Terminated());
}

TEST(CheckedCastTest, ConvertsLabelsRefusesOthersAndPassesNothing)
{
    TLabel Lab(nullptr);
    TComponent Other(nullptr);
    EXPECT_EQ(As<TLabel>(&Lab), &Lab);
    EXPECT_EQ(As<TLabel>(static_cast<TObject*>(nullptr)), nullptr);
    // A try block instead of EXPECT_THROW, so that the message can be checked along with the type.
    try {
        As<TLabel>(&Other);
        ADD_FAILURE() << "no exception";
    } catch (const EInvalidCast& E) {
        EXPECT_STREQ(E.what(), "Invalid class typecast");
    }
}

// The tiles' handlers belong to the form they are made on, whatever the global Form1 holds then.
TEST_F(BoardTest, AFormLoadedWithoutTheGlobalSetDragsItsOwnTiles)
{
    TForm1* Main = Form1;
    TForm1* Other = Application->Create<TForm1>();
    // With the global null during Load, a handler bound through it would not carry Other as its
    // data. It is put back at once because the checks on the main form below need it.
    Form1 = nullptr;
    Other->Load();
    Form1 = Main;
    ASSERT_EQ(Other->ControlCount(), 15);
    auto* Lab = static_cast<TLabel*>(Other->Control(0));
    EXPECT_EQ(Lab->OnMouseDown.Data(), Other);
    EXPECT_EQ(Lab->OnMouseMove.Data(), Other);
    Other->DispatchMouse(Down(mbLeft, L, 20, 20));
    Other->DispatchMouse(Move(L, 120, 70));
    EXPECT_EQ(Lab->Left(), 110);
    EXPECT_EQ(Lab->Top(), 55);
    EXPECT_EQ(Tile(1)->Left(), 10) << "the main form's tile moved";
    // Makes sure there is something waiting to be painted; without it, the Update below would
    // prove nothing.
    ASSERT_FALSE(Other->InvalidRects().empty());
    Other->Update();  // never shown: there is nowhere to paint, and nothing is
    EXPECT_EQ(Other->Window(), nullptr);
    EXPECT_EQ(Window().PresentCount(), 1) << "the main form's window took the other form's paint";
}
