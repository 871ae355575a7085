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
