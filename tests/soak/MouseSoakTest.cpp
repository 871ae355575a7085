// A million random mouse messages on the real form, with the board's invariants checked after each one.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <malloc.h>

#include "forms/Unit1.h"
#include "platform/Application.h"
#include "platform/Random.h"
#include "platform/StdCtrls.h"
#include "platform/Units.h"
#include "platform/headless/HeadlessHost.h"

// How far outside the window the pointer may go.
#ifndef LETTERBOARD_SOAK_FAR
#define LETTERBOARD_SOAK_FAR 1000000000
#endif
#ifndef LETTERBOARD_SOAK_MESSAGES
// The test scales with this number: the early memory reading comes after a tenth of it, and more
// than a thousandth of it must be tile moves.
#define LETTERBOARD_SOAK_MESSAGES 1000000
#endif

// Live bytes held through operator new, so growth shows whatever allocator lies beneath.
namespace {
// Atomic because operator new can be called from more than one thread, and constant-initialised so
// that allocations made by static constructors are counted correctly.
std::atomic<long long> LiveBytes{0};
// Room in front of each block for its size. Using the strictest fundamental alignment as the
// distance keeps the address handed out as well aligned as the one from malloc.
constexpr std::size_t Header = alignof(std::max_align_t);

// Stores the size at the start and returns the address just past the header. With a 16-byte
// header, a request for 24 bytes takes 40 from malloc and returns the block plus 16.
void* Allocate(std::size_t Size)
{
    void* Block = std::malloc(Size + Header);
    if (!Block) throw std::bad_alloc();
    *static_cast<std::size_t*>(Block) = Size;
    LiveBytes += static_cast<long long>(Size);
    return static_cast<char*>(Block) + Header;
}

// Steps back over the header to find the real block and its size. It must be given only pointers
// from Allocate; null is ignored, as delete requires.
void Release(void* P) noexcept
{
    if (!P) return;
    void* Block = static_cast<char*>(P) - Header;
    LiveBytes -= static_cast<long long>(*static_cast<std::size_t*>(Block));
    std::free(Block);
}
}  // namespace

// These replace the global operators for the whole test program. They must stay a matching set: a
// pointer from Allocate lies past the start of its block, so free or an unmatched delete would get
// a wrong address. The sized forms ignore their argument and rely on the stored size.
void* operator new(std::size_t Size) { return Allocate(Size); }
void* operator new[](std::size_t Size) { return Allocate(Size); }
void operator delete(void* P) noexcept { Release(P); }
void operator delete[](void* P) noexcept { Release(P); }
void operator delete(void* P, std::size_t) noexcept { Release(P); }
void operator delete[](void* P, std::size_t) noexcept { Release(P); }

namespace {

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer brings its own malloc, so mallinfo2 would not describe the heap in use. The
// heap comparison is then skipped and the operator new count remains.
constexpr bool MallocCounted = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool MallocCounted = false;
#else
constexpr bool MallocCounted = true;
#endif
#else
constexpr bool MallocCounted = true;
#endif

// What the test expects of one tile. Caption and Color stay as first read, while X and Y follow
// each permitted move. The position is Left or Top plus the scroll position, so scrolling leaves
// it unchanged: Left 50 at scroll 0 and Left 10 at scroll 40 are both 50.
struct TTile {
    TLabel* Label;
    std::string Caption;
    TColor Color;
    long long X, Y;  // unscrolled position
};

class MouseSoak : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The grab point is global and outlives the form, so it is cleared on both sides of a test
        // to keep one test's last press out of the next.
        DownX = DownY = 0;
        // A fixed clock value, installed before the units and the form are set up, so that
        // whatever they draw from it repeats from run to run.
        RandomizeClock = [] { return std::uint32_t{20240601}; };
        InitializeUnits();
        Application->Initialize();
        Application->CreateForm(Form1);
        ASSERT_NE(Form1, nullptr);
        Form1->Show();
        Application->ProcessMessages();
        Host = static_cast<THeadlessHost*>(Application->Host());
    }
    void TearDown() override
    {
        FinalizeUnits();
        DownX = DownY = 0;
    }

    THeadlessHost* Host = nullptr;
};

// Every visible child's right and bottom edge lies within reach, and a bar shows exactly when needed.
void ExpectScrollBarsReachChildren(long long Step)
{
    TControlScrollBar& H = Form1->HorzScrollBar();
    TControlScrollBar& V = Form1->VertScrollBar();
    long long Right = 0, Bottom = 0;
    for (int I = 0; I < Form1->ControlCount(); ++I) {
        TControl* C = Form1->Control(I);
        if (!C->Visible()) continue;
        // Adding the scroll position turns window coordinates into board coordinates. Left 300,
        // width 40 and scroll 100 give a right edge of 440, which needs a bar in a client area 400
        // wide. The sum is 64-bit because a far tile's Left can be near the limits of int.
        Right = std::max<long long>(Right, static_cast<long long>(C->Left()) + C->Width() + H.Position());
        Bottom = std::max<long long>(Bottom, static_cast<long long>(C->Top()) + C->Height() + V.Position());
    }
    // The comparison is strict: an edge exactly at the client size still fits. Children wholly
    // left of or above the board's origin never raise Right or Bottom above 0, so they call for no
    // bar.
    ASSERT_EQ(H.Visible(), Right > Form1->ClientWidth()) << "message " << Step << ", right edge " << Right;
    ASSERT_EQ(V.Visible(), Bottom > Form1->ClientHeight()) << "message " << Step << ", bottom edge " << Bottom;
    if (H.Visible()) {
        ASSERT_GE(H.Range(), Right) << "message " << Step;
    }
    if (V.Visible()) {
        ASSERT_GE(V.Range(), Bottom) << "message " << Step;
    }
    ASSERT_TRUE(H.Position() >= 0 && H.Position() <= H.MaxPosition()) << "message " << Step;
    ASSERT_TRUE(V.Position() >= 0 && V.Position() <= V.MaxPosition()) << "message " << Step;
    // A hidden bar must rest at 0, or the board would be shifted with no bar to bring it back.
    if (!H.Visible()) {
        ASSERT_EQ(H.Position(), 0) << "message " << Step;
    }
    if (!V.Visible()) {
        ASSERT_EQ(V.Position(), 0) << "message " << Step;
    }
}

// A drag puts the tile's corner at the pointer less the grab point; far out the layer may stop it
// at a limit of its own, but it never wraps nor goes further than asked.
void ExpectNoWrap(long long Wanted, long long Got, long long Step, const char* Axis)
{
    // Within 1048576 pixels either way the result must be exact. Beyond that only sign and size
    // are compared: for -1000000000 wanted, -2000000 passes, while 2000000 or -1500000000 fails.
    if (Wanted >= -(1 << 20) && Wanted <= (1 << 20)) {
        ASSERT_EQ(Got, Wanted) << Axis << " at message " << Step;
    } else {
        ASSERT_TRUE((Wanted < 0) == (Got < 0) && std::llabs(Got) <= std::llabs(Wanted))
            << Axis << " wrapped at message " << Step << ": wanted " << Wanted << ", got " << Got;
    }
}

// Makes messages from one seeded generator and carries held keys and buttons from each message to
// the next. The sequence depends on the order of the draws, so an added or removed Pick changes
// every message after it. The test draws its own choices from here too.
class TMessageSource {
public:
    explicit TMessageSource(std::uint32_t Seed) : FRandom(Seed) {}

    int Coordinate(int Extent)
    {
        // Of 200 draws, on average one is exactly at the far limit, one anywhere up to it, one
        // within 200 pixels of the window and 197 inside. Extent may be 0 after a resize; max
        // keeps the last range valid.
        switch (Pick(200)) {
            case 0: return Pick(2) ? LETTERBOARD_SOAK_FAR : -LETTERBOARD_SOAK_FAR;
            case 1: return std::uniform_int_distribution<int>(-LETTERBOARD_SOAK_FAR, LETTERBOARD_SOAK_FAR)(FRandom);
            case 2: return std::uniform_int_distribution<int>(-200, Extent + 200)(FRandom);
            default: return std::uniform_int_distribution<int>(0, std::max(1, Extent))(FRandom);
        }
    }

    // Near: a point on some tile, so that presses often grab one.
    TMouseMessage Next(int Width, int Height, TPoint Near)
    {
        TMouseMessage M;
        // One message in ten lets go of all keys, and each key then flips with a chance of one in
        // forty, so plain drags stay frequent beside modified ones.
        if (Pick(10) == 0) FKeys = TShiftState{};
        for (TShiftStateMember Key : {ssShift, ssCtrl, ssAlt})
            if (Pick(40) == 0) FKeys.Contains(Key) ? FKeys.Exclude(Key) : FKeys.Include(Key);
        // A third of the messages land up to 19 pixels right of and below the given tile's corner,
        // wherever that tile now is.
        if (Pick(3) == 0) {
            M.X = Near.X + Pick(20);
            M.Y = Near.Y + Pick(20);
        } else {
            M.X = Coordinate(Width);
            M.Y = Coordinate(Height);
        }
        // The shares are 60 moves, 16 presses, 18 releases and 6 wheel turns in a hundred.
        int Kind = Pick(100);
        if (Kind < 60) {
            M.Action = maMove;
        } else if (Kind < 76) {
            M.Action = maDown;
            M.Button = static_cast<TMouseButton>(Pick(5) < 3 ? mbLeft : Pick(2) ? mbRight : mbMiddle);
            // The button is recorded before Shift is built below, so a press reports itself as
            // held; a release removes it first and reports it as up.
            FButtons.Include(Held(M.Button));
        } else if (Kind < 94) {
            M.Action = maUp;
            M.Button = static_cast<TMouseButton>(Pick(5) < 3 ? mbLeft : Pick(2) ? mbRight : mbMiddle);
            // A held right or middle button gets extra chances to be released, because tiles may
            // move only while the left button alone is held. If both are held and both draws
            // succeed, middle wins.
            if (FButtons.Contains(ssRight) && Pick(2)) M.Button = mbRight;
            if (FButtons.Contains(ssMiddle) && Pick(2)) M.Button = mbMiddle;
            FButtons.Exclude(Held(M.Button));
        } else {
            M.Action = maWheel;
            M.WheelDelta = std::uniform_int_distribution<int>(-5, 5)(FRandom);
            if (Pick(50) == 0) M.WheelDelta = Pick(2) ? 100000 : -100000;
        }
        M.Shift = TShiftState{};
        for (TShiftStateMember S : {ssShift, ssCtrl, ssAlt})
            if (FKeys.Contains(S)) M.Shift.Include(S);
        for (TShiftStateMember S : {ssLeft, ssRight, ssMiddle})
            if (FButtons.Contains(S)) M.Shift.Include(S);
        // The double-click mark goes into this message alone; FButtons does not keep it.
        if (M.Action == maDown && Pick(8) == 0) M.Shift.Include(ssDouble);
        // Now and then the window system's state disagrees with what the presses said.
        if (Pick(200) == 0) M.Shift = TShiftState{};
        return M;
    }

    // A number from 0 to N - 1; N must be at least 1.
    int Pick(int N) { return std::uniform_int_distribution<int>(0, N - 1)(FRandom); }

private:
    static TShiftStateMember Held(TMouseButton B) { return B == mbLeft ? ssLeft : B == mbRight ? ssRight : ssMiddle; }

    std::mt19937 FRandom;
    TShiftState FKeys, FButtons;
};

// Each step does one of three things: puts the tiles back, resizes the window, or dispatches one
// mouse message and compares every tile with its record. The scroll bar rules are checked after
// all three, painting and the identity checks at fixed intervals.
TEST_F(MouseSoak, RandomMessagesKeepTheBoardWhole)
{
    const long long Messages = LETTERBOARD_SOAK_MESSAGES;
    ASSERT_EQ(Form1->ControlCount(), 15);
    std::vector<TTile> Tiles;
    for (int I = 0; I < 15; ++I) {
        auto* L = dynamic_cast<TLabel*>(Form1->Control(I));
        ASSERT_NE(L, nullptr);
        // Left and Top are stored without a scroll position, so both bars must stand at 0 here.
        Tiles.push_back({L, L->Caption(), L->Font()->Color(), L->Left(), L->Top()});
    }
    THeadlessWindow* Window = Host->Window();
    auto Resize = [&](int W, int H) {
        Host->Push({THostEventKind::Resized, Window, {}, {0, 0, W, H}});
        Application->ProcessMessages();
    };
    // Both readings are taken at the same window size and right after Update, so they differ by
    // what the messages left behind and not by the state of the window.
    auto Measure = [&](long long& Live, std::size_t& Heap) {
        Resize(495, 470);
        Form1->Update();
        Live = LiveBytes.load();
        Heap = MallocCounted ? mallinfo2().uordblks + mallinfo2().hblkhd : 0;
    };

    // The headless frame keeps the capacity of the largest size it had; start there so growth means a leak.
    Resize(1200, 1000);
    Resize(495, 470);
    TMessageSource Source(0x1e77e5);
    long long LiveEarly = 0, LiveLate = 0;
    std::size_t HeapEarly = 0, HeapLate = 0;
    long long Drags = 0, Paints = 0, Resizes = 0;
    for (long long Step = 1; Step <= Messages; ++Step) {
        // Random drags soon scatter the tiles beyond reach; put them back now and then so drags stay common.
        if (Step % 20000 == 0) {
            Form1->SetScrollPosition(sbHorizontal, 0);
            Form1->SetScrollPosition(sbVertical, 0);
            for (int I = 0; I < 15; ++I) {
                Tiles[I].Label->SetBounds(10, 30 * I + 5, Tiles[I].Label->Width(), Tiles[I].Label->Height());
                // The position is read back with the scroll position added, since placing a tile
                // may itself change the bars.
                Tiles[I].X = Tiles[I].Label->Left() + Form1->HorzScrollBar().Position();
                Tiles[I].Y = Tiles[I].Label->Top() + Form1->VertScrollBar().Position();
            }
        } else if (Source.Pick(1000) == 0) {
            // Either side may be 0. Tiles are not compared in this step, so one displaced by a
            // resize shows up at the next mouse message.
            Resize(Source.Pick(1200), Source.Pick(1000));
            ++Resizes;
        } else {
            const TLabel* Aim = Tiles[static_cast<std::size_t>(Source.Pick(15))].Label;
            TMouseMessage M = Source.Next(Form1->ClientWidth(), Form1->ClientHeight(), {Aim->Left(), Aim->Top()});
            // Scroll and grab point are taken before the dispatch, because handling the message
            // may change both.
            int HPos = Form1->HorzScrollBar().Position(), VPos = Form1->VertScrollBar().Position();
            long long GrabX = DownX, GrabY = DownY;
            Form1->DispatchMouse(M);
            int Moved = 0;
            for (TTile& T : Tiles) {
                long long X = static_cast<long long>(T.Label->Left()) + Form1->HorzScrollBar().Position();
                long long Y = static_cast<long long>(T.Label->Top()) + Form1->VertScrollBar().Position();
                if (X == T.X && Y == T.Y) continue;
                ++Moved;
                // Only a move with exactly the left button held may shift a tile; an extra key,
                // button or double-click mark rules it out.
                ASSERT_TRUE(M.Action == maMove && M.Shift == TShiftState{ssLeft})
                    << "a tile moved at message " << Step << " (action " << M.Action << ", shift bits "
                    << M.Shift.Bits() << ", at " << M.X << "," << M.Y << "): from " << T.X << "," << T.Y << " to " << X
                    << "," << Y << " unscrolled, scrolled by " << HPos << "," << VPos << " then by "
                    << Form1->HorzScrollBar().Position() << "," << Form1->VertScrollBar().Position();
                // The tile is placed under the old scroll position, and the bars may change after
                // that. Pointer 300 and grab 5 want Left 295; if scroll goes from 40 to 100 and
                // Left ends at 235, then X is 335, and 335 - 40 gives 295 again.
                ExpectNoWrap(M.X - GrabX, X - HPos, Step, "Left");
                ExpectNoWrap(M.Y - GrabY, Y - VPos, Step, "Top");
                T.X = X;
                T.Y = Y;
            }
            ASSERT_LE(Moved, 1) << "message " << Step;
            Drags += Moved;
        }
        ExpectScrollBarsReachChildren(Step);
        if (Step % 64 == 0) {
            Form1->Update();
            ++Paints;
        }
        // Tile order, captions and colours are compared only every 4096 steps; a mouse message has
        // no business changing them.
        if (Step % 4096 == 0) {
            ASSERT_EQ(Form1->ControlCount(), 15);
            ASSERT_EQ(Form1->ComponentCount(), 15);
            for (int I = 0; I < 15; ++I) {
                ASSERT_EQ(Form1->Control(I), Tiles[I].Label);
                ASSERT_EQ(Tiles[I].Label->Caption(), Tiles[I].Caption);
                ASSERT_EQ(Tiles[I].Label->Font()->Color(), Tiles[I].Color);
            }
        }
        // Caches filled during the first tenth are already in this reading, so growth counts only
        // from here.
        if (Step == Messages / 10) Measure(LiveEarly, HeapEarly);
        // A fatal assertion in a helper returns from that helper alone; without this line the loop
        // would run on with a broken board.
        if (HasFatalFailure()) return;
    }
    Measure(LiveLate, HeapLate);
    // The streamed text is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(Host->Errors.empty()) << Host->Errors.front();
    EXPECT_LE(LiveLate - LiveEarly, 4096) << "operator new bytes grew from " << LiveEarly << " to " << LiveLate;
    if (MallocCounted) {
        // The sizes are unsigned, so a heap that shrank would wrap to a huge number without the
        // casts.
        EXPECT_LE(static_cast<long long>(HeapLate) - static_cast<long long>(HeapEarly), 64 * 1024)
            << "heap grew from " << HeapEarly << " to " << HeapLate;
    }
    // A soak that never dragged or painted would prove nothing.
    EXPECT_GT(Drags, Messages / 1000);
    EXPECT_GT(Resizes, 0);
    std::printf(
        "soak: %lld messages, %lld tile moves, %lld paints, %lld resizes; new-bytes %lld -> %lld, heap %zu -> %zu\n",
        Messages, Drags, Paints, Resizes, LiveEarly, LiveLate, HeapEarly, HeapLate);
}

// Found by the soak; each replays the shortest sequence that shows the fault.
class FarDrags : public MouseSoak {
protected:
    // Presses, moves once and releases by direct dispatch, without the host's queue. The release
    // carries no held button, as in a real one.
    void Drag(TPoint From, TPoint To)
    {
        Form1->DispatchMouse({maDown, mbLeft, TShiftState{ssLeft}, From.X, From.Y});
        Form1->DispatchMouse({maMove, mbLeft, TShiftState{ssLeft}, To.X, To.Y});
        Form1->DispatchMouse({maUp, mbLeft, TShiftState{}, To.X, To.Y});
    }
};

TEST_F(FarDrags, ScrollingThereAndBackKeepsEveryTileInPlace)
{
    // The first drag stretches the board far to the right so that the bar gets a huge range; the
    // second puts tile 1 far to the left. Scrolling right then pushes that tile's Left still
    // further below zero, and it must come back unchanged.
    Drag({15, 10}, {1000000000, 10});
    Drag({15, 40}, {-1000000000, 40});
    TControl* Far = Form1->Control(1);
    int Before = Far->Left();
    Form1->SetScrollPosition(sbHorizontal, INT_MAX);
    // Guards the test itself: without a real scroll the comparison below would hold trivially.
    ASSERT_GT(Form1->HorzScrollBar().Position(), 1000);
    Form1->SetScrollPosition(sbHorizontal, 0);
    EXPECT_EQ(Far->Left(), Before);
}

TEST_F(FarDrags, ASecondButtonFarAwayDoesNotWrapTheTile)
{
    TControl* Tile = Form1->Control(0);
    Form1->DispatchMouse({maDown, mbLeft, TShiftState{ssLeft}, 15, 10});
    Form1->DispatchMouse({maMove, mbLeft, TShiftState{ssLeft}, -1000000000, 10});
    // With the tile near -1000000000, a grab point taken from this press would be about
    // 2000000000. The last move would then ask for -1000000000 - 2000000000 = -3000000000, which
    // as a wrapped 32-bit int is 1294967296, far to the right.
    Form1->DispatchMouse({maDown, mbRight, TShiftState{ssLeft, ssRight}, 1000000000, 10});
    Form1->DispatchMouse({maUp, mbRight, TShiftState{ssLeft}, 1000000000, 10});
    Form1->DispatchMouse({maMove, mbLeft, TShiftState{ssLeft}, -1000000000, 10});
    EXPECT_LT(Tile->Left(), 0) << "the tile went left of the window and came back on the right";
}

}  // namespace
