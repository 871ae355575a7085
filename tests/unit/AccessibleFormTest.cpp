// What a bridge is told of the board's moved tiles: each moved tile once per paint, by its index
// at that paint, and only once the paint is out.
#include <span>
#include <vector>

#include "BoardFixture.h"

namespace {

// The indices of the moved children, one list a paint that told any.
using TTold = std::vector<std::vector<int>>;

class TToldMoves : public TAccessibleForm {
public:
    using TAccessibleForm::TAccessibleForm;
    void ActiveChanged(bool) override {}
    TTold Told;

private:
    void TellMoved(std::span<const int> Children) override { Told.emplace_back(Children.begin(), Children.end()); }
};

class AccessibleFormTest : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        Listener.emplace(*Form1);
    }
    void TearDown() override
    {
        Listener.reset();
        BoardTest::TearDown();
    }
    TTold& Told() { return Listener->Told; }
    std::optional<TToldMoves> Listener;
};

// Tile N stands at index N - 1 until one before it leaves; the tiles start at Left 10.
TLabel* Tile(int N) { return THeadlessBoard::Tile(N); }

struct TCase {
    const char* Name;
    void (*Act)();
    TTold Want;
};

const TCase Cases[] = {
    {"nothing moved", [] {}, {}},
    {"a tile moved twice",
     [] {
         Tile(3)->SetLeft(40);
         Tile(3)->SetLeft(70);
     },
     {{2}}},
    {"a tile moved and moved back",
     [] {
         Tile(3)->SetLeft(40);
         Tile(3)->SetLeft(10);
     },
     {{2}}},
    {"a tile resized in place", [] { Tile(1)->SetWidth(Tile(1)->Width() + 5); }, {{0}}},
    {"a tile hidden", [] { Tile(4)->SetVisible(false); }, {{3}}},
    {"two tiles, in creation order",
     [] {
         Tile(9)->SetTop(100);
         Tile(2)->SetLeft(300);
     },
     {{1, 8}}},
    {"a moved tile removed",
     [] {
         Tile(3)->SetLeft(40);
         Tile(3)->SetParent(nullptr);
     },
     {}},
    {"a tile removed before a moved one, which is told at its new index",
     [] {
         TLabel* Fifth = Tile(5);
         Fifth->SetLeft(40);
         Tile(3)->SetParent(nullptr);
         ASSERT_EQ(Form1->IndexOf(Fifth), 3);
     },
     {{3}}},
    {"a tile removed after a moved one",
     [] {
         Tile(2)->SetLeft(40);
         Tile(7)->SetParent(nullptr);
     },
     {{1}}},
    {"the last tile removed after moving, the one before it moved",
     [] {
         Tile(15)->SetLeft(40);
         Tile(14)->SetLeft(40);
         Tile(15)->SetParent(nullptr);
     },
     {{13}}},
};

}  // namespace

TEST_F(AccessibleFormTest, EachMovedTileIsToldOnceWhenThePaintIsOut)
{
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        MakeBoard(12345);
        Listener.emplace(*Form1);
        C.Act();
        EXPECT_EQ(Told(), TTold{}) << "told before the paint";
        Form1->Update();
        EXPECT_EQ(Told(), C.Want);
        Told().clear();
        Form1->Update();
        EXPECT_EQ(Told(), TTold{}) << "told again by a paint with nothing new";
    }
}

TEST_F(AccessibleFormTest, EachPaintTellsWhatMovedSinceTheOneBefore)
{
    Tile(3)->SetLeft(40);
    Form1->Update();
    Tile(6)->SetLeft(40);
    Tile(3)->SetLeft(80);
    Form1->Update();
    Form1->Update();
    Tile(6)->SetTop(0);
    Form1->Update();
    EXPECT_EQ(Told(), (TTold{{2}, {2, 5}, {5}}));
}

TEST_F(AccessibleFormTest, ScrollingTellsEveryTileEvenOneAddedSinceTheListeningBegan)
{
    Tile(15)->SetLeft(700);  // past the right edge: a horizontal bar
    ASSERT_TRUE(Form1->HorzScrollBar().Visible());
    Form1->Create<TLabel>()->SetParent(Form1);  // where it was made: not moved
    Form1->Update();
    ASSERT_EQ(Told(), (TTold{{14}}));
    Told().clear();
    Form1->SetScrollPosition(sbHorizontal, 50);
    ASSERT_EQ(Tile(1)->Left(), 10 - 50);
    Form1->Update();
    EXPECT_EQ(Told(), (TTold{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}}));
    Told().clear();
    Tile(2)->SetTop(200);
    Form1->Update();
    EXPECT_EQ(Told(), (TTold{{1}})) << "the scroll was told with its own paint";
}

TEST_F(AccessibleFormTest, AListenerMayOutliveItsForm)
{
    Tile(3)->SetLeft(40);
    MakeBoard(12345);  // the old form goes, with a move not yet painted
    EXPECT_EQ(Listener->Form(), nullptr);
    EXPECT_EQ(Told(), TTold{});
    Form1->Update();  // the new form has no listener
    EXPECT_EQ(Told(), TTold{});
}
