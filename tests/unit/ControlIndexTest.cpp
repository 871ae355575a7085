// Finding children under a point and in a rectangle through the form's index gives what looking at
// every child in stacking order gives, however the children move, hide, leave and come back.
#include <random>
#include <vector>

#include "BoardFixture.h"

namespace {

// The rules, stated the slow way: topmost is latest in the stacking order; hidden ones never count.
TControl* LinearAt(TPoint P)
{
    for (int I = Form1->ControlCount(); I-- > 0;)
        if (Form1->Control(I)->Visible() && Form1->Control(I)->BoundsRect().Contains(P)) return Form1->Control(I);
    return nullptr;
}

std::vector<TControl*> LinearIn(const TRect& R)
{
    std::vector<TControl*> Out;
    for (int I = 0; I < Form1->ControlCount(); ++I)
        if (Form1->Control(I)->Visible() && Form1->Control(I)->BoundsRect().Intersects(R))
            Out.push_back(Form1->Control(I));
    return Out;
}

class ControlIndexTest : public BoardTest {
protected:
    std::mt19937 Random{20261218};
    std::vector<TControl*> Extra;

    int Between(int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Random); }

    void AddExtra()
    {
        TControl* C = Form1->Create<TControl>();
        C->SetParent(Form1);
        TRect R = SomeRect();
        C->SetBounds(R.Left, R.Top, R.Width(), R.Height());
        Extra.push_back(C);
    }

    // Mostly about the client area and small; now and then far off, or vast.
    TRect SomeRect()
    {
        switch (Between(0, 9)) {
            case 0:
                return Bounds(Between(-PositionLimit, PositionLimit), Between(-PositionLimit, PositionLimit),
                              Between(0, PositionLimit), Between(0, PositionLimit));
            case 1: return Bounds(Between(-2000, 2000), Between(-2000, 2000), Between(0, 3000), Between(0, 3000));
            case 2: return Bounds(Between(-100, 600), Between(-100, 600), 0, Between(0, 40));  // empty
            default: return Bounds(Between(-60, 560), Between(-60, 560), Between(1, 70), Between(1, 70));
        }
    }

    TPoint SomePoint()
    {
        if (Between(0, 9) == 0) return {Between(-PositionLimit, PositionLimit), Between(-PositionLimit, PositionLimit)};
        return {Between(-80, 600), Between(-80, 600)};
    }

    void Shuffle()
    {
        TControl* C = Between(0, 3) == 0
                          ? Form1->Control(Between(0, Form1->ControlCount() - 1))
                          : Extra[static_cast<std::size_t>(Between(0, static_cast<int>(Extra.size()) - 1))];
        switch (Between(0, 11)) {
            case 0: C->SetVisible(!C->Visible()); break;
            case 1:  // leaves, and comes back on top of the stack
                if (C->Parent()) {
                    C->SetParent(nullptr);
                    if (Between(0, 1)) C->SetBounds(C->Left() + 5, C->Top(), C->Width(), C->Height());
                }
                C->SetParent(Form1);
                break;
            case 2:
                Form1->SetScrollPosition(Between(0, 1) ? sbHorizontal : sbVertical, Between(0, PositionLimit));
                break;
            case 3: Form1->ClientResized(Between(1, 900), Between(1, 900)); break;
            case 4: C->SetLeft(C->Left() + Between(-3, 3)); break;  // a drag step
            default: {
                TRect R = SomeRect();
                C->SetBounds(R.Left, R.Top, R.Width(), R.Height());
            }
        }
    }

    void ExpectSameAsLinear(int Step)
    {
        for (int I = 0; I < 30; ++I) {
            TPoint P = SomePoint();
            ASSERT_EQ(Form1->ControlAtPos(P), LinearAt(P)) << "step " << Step << " at " << P.X << "," << P.Y;
        }
        std::vector<TControl*> Found;
        for (int I = 0; I < 6; ++I) {
            TRect R = SomeRect();
            Form1->ControlsIn(R, Found);
            ASSERT_EQ(Found, LinearIn(R))
                << "step " << Step << " in " << R.Left << "," << R.Top << "," << R.Right << "," << R.Bottom;
        }
    }
};

TEST_F(ControlIndexTest, FindsWhatAScanOfEveryChildFinds)
{
    for (int I = 0; I < 200; ++I) AddExtra();
    ExpectSameAsLinear(0);
    for (int Step = 1; Step <= 3000; ++Step) {
        Shuffle();
        ExpectSameAsLinear(Step);
        if (HasFatalFailure()) return;
    }
}

// A form with few children looks at each one, and keeps the index only once it has many: going
// either way over that line, with children moving meanwhile, finds the same as before.
TEST_F(ControlIndexTest, FindsTheSameAsChildrenComeAndGoAcrossTheIndexsThreshold)
{
    for (int Step = 1; Step <= 600; ++Step) {
        if (Extra.size() < 10 || (Extra.size() < 30 && Between(0, 1))) {
            AddExtra();
        } else {
            const auto At = Extra.begin() + Between(0, static_cast<int>(Extra.size()) - 1);
            (*At)->SetParent(nullptr);
            Extra.erase(At);
        }
        Shuffle();
        ExpectSameAsLinear(Step);
        if (HasFatalFailure()) return;
    }
}

// Many children stacked on one spot: the hit is the latest one shown, whichever cells it spans.
TEST_F(ControlIndexTest, OnePointUnderManyChildrenGoesToTheLatestVisible)
{
    std::vector<TControl*> Stack;
    for (int I = 0; I < 40; ++I) {
        TControl* C = Form1->Create<TControl>();
        C->SetParent(Form1);
        C->SetBounds(250 - I * 7, 250 - I * 5, 20 + I * 14, 20 + I * 10);  // each reaches into more cells
        Stack.push_back(C);
    }
    EXPECT_EQ(Form1->ControlAtPos({260, 260}), Stack.back());
    Stack.back()->SetVisible(false);
    EXPECT_EQ(Form1->ControlAtPos({260, 260}), Stack[38]);
    Stack[38]->SetLeft(-5000);
    EXPECT_EQ(Form1->ControlAtPos({260, 260}), Stack[37]);
    Stack[0]->SetParent(nullptr);
    Stack[0]->SetParent(Form1);  // back, now on top
    EXPECT_EQ(Form1->ControlAtPos({260, 260}), Stack[0]);
}

}  // namespace

namespace {

struct TInPlaceStep {
    const char* What;
    TRect Now;  // the child's rectangle after the step, in client pixels
};

}  // namespace

// A child that grows, shrinks or moves while its first cell stays the same (the index keeps 64-pixel
// cells from the client's origin) is found where it now stands and nowhere else: with few children
// and with many, scrolled and not.
TEST_F(ControlIndexTest, AChildThatGrowsOrShrinksWithinItsFirstCellIsFoundWhereItNowStands)
{
    const TInPlaceStep Steps[] = {
        {"grows right and down into three more cells", Bounds(70, 70, 100, 100)},
        {"shrinks back into its first cell", Bounds(70, 70, 10, 10)},
        {"moves within the cell", Bounds(80, 75, 10, 10)},
        {"grows left into the cell before, and no other", Bounds(50, 75, 40, 10)},
        {"shrinks back from the left", Bounds(80, 75, 10, 10)},
        {"grows up into the cell above, and no other", Bounds(80, 50, 10, 35)},
        {"shrinks back from above", Bounds(80, 75, 10, 10)},
        {"grows right into the next cell only", Bounds(80, 75, 60, 10)},
        {"grows down into the next cell only", Bounds(80, 75, 10, 60)},
        {"shrinks to the cell's last pixel", Bounds(127, 127, 1, 1)},
        {"becomes empty", Bounds(127, 127, 0, 5)},
        {"comes back from empty, wide", Bounds(127, 127, 200, 5)},
        {"narrows to its first cell again", Bounds(100, 127, 28, 1)},
        {"grows up and left out of its first cell", Bounds(20, 20, 80, 108)},
        {"grows past the client's right and bottom edges", Bounds(20, 20, 900, 900)},
        {"shrinks from past the edges to one cell", Bounds(20, 20, 40, 40)},
    };
    for (int Others : {4, 40}) {  // below and above the count from which the index is kept
        for (int Scrolled : {0, 37}) {
            SCOPED_TRACE(std::to_string(Others) + " more children, scrolled by " + std::to_string(Scrolled));
            MakeBoard(12345);
            ASSERT_EQ(Form1->ControlCount(), tiles::Count);
            // Others around and beneath it, one far right to bring the bar that scrolls.
            for (int I = 0; I < Others; ++I) {
                TControl* O = Form1->Create<TControl>();
                O->SetParent(Form1);
                O->SetBounds(I == 0 ? 2000 : 40 + (I * 37) % 300, 40 + (I * 53) % 300, 30, 30);
            }
            Form1->SetScrollPosition(sbHorizontal, Scrolled);
            ASSERT_EQ(Form1->HorzScrollBar().Position(), Scrolled);
            TControl* C = Form1->Create<TControl>();
            C->SetParent(Form1);
            C->SetBounds(70, 70, 10, 10);
            for (const TInPlaceStep& S : Steps) {
                SCOPED_TRACE(S.What);
                C->SetBounds(S.Now.Left, S.Now.Top, S.Now.Width(), S.Now.Height());
                for (int Y = 0; Y < 300; Y += 3)
                    for (int X = 0; X < 300; X += 3) {
                        ASSERT_EQ(Form1->ControlAtPos({X, Y}), LinearAt({X, Y})) << X << "," << Y;
                    }
                EXPECT_EQ(Form1->ControlAtPos({S.Now.Left, S.Now.Top}),
                          S.Now.IsEmpty() ? LinearAt({S.Now.Left, S.Now.Top}) : C);
                std::vector<TControl*> Found;
                for (const TRect& R : {TRect{0, 0, 300, 300}, TRect{130, 130, 200, 200}, TRect{60, 60, 64, 64},
                                       TRect{126, 126, 129, 129}, TRect{135, 70, 140, 90}, TRect{70, 135, 90, 140}}) {
                    Form1->ControlsIn(R, Found);
                    EXPECT_EQ(Found, LinearIn(R)) << R.Left << "," << R.Top << "," << R.Right << "," << R.Bottom;
                }
            }
        }
    }
}
