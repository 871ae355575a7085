// What only the program on Wayland does: the keyboard's modifiers come from the compositor, and a
// compositor without input devices is no place to run on.
#include "WaylandBoard.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "GlyphReference.h"
#include "Pointer.h"
#include "Program.h"
#include "XServer.h"

namespace e2e {
namespace {

class LetterBoardOnWayland : public BoardTest {
protected:
    void SetUp() override { Start(OnWayland()); }
    WaylandBoard& W() const { return static_cast<WaylandBoard&>(B()); }
    Display* D() const { return B().XDisplay(); }
};

constexpr int ClientW = WaylandBoard::ClientW, ClientH = WaylandBoard::ClientH;
constexpr int OutputW = WaylandBoard::OutputW, OutputH = WaylandBoard::OutputH;

// The keyboard's modifiers come from the compositor's keymap: with Shift held a drag stands still.
TEST_F(LetterBoardOnWayland, ShiftHeldFreezesTheDrag)
{
    Image Before = Shot();
    Rect Ink = InkBox(Before, OwnBand(1));
    Point G{(Ink.Left + Ink.Right) / 2, 20};
    B().MoveTo(G.X, G.Y);
    B().Press();
    for (int I = 1; I <= 5; ++I) B().MoveTo(G.X + 20 * I, G.Y);
    PressKey(B().XDisplay(), XK_Shift_L);
    for (int I = 1; I <= 5; ++I) B().MoveTo(G.X + 100 + 30 * I, G.Y + 20 * I);
    bool Frozen = false;
    const Rect Old = OwnBand(1), New{Old.Left + 100, Old.Top, Old.Right + 100, Old.Bottom};
    WaitFor([&](const Image& I) { return SameRegion(I, New, Before, Old.Left, Old.Top) && All(I, Old, Background); },
            Frozen);
    ReleaseKey(B().XDisplay(), XK_Shift_L);
    B().Release();
    EXPECT_TRUE(Frozen) << "tile 1 did not stay where it was when Shift went down (+100, 0)";
    EXPECT_EQ(Stderr(), "");
}

// weston's own keys (Super+Shift+M, Super+Shift+F) maximise and make fullscreen; each configure's
// size is answered by a frame of that size, and the 0x0 one that ends it by the size from before.
TEST_F(LetterBoardOnWayland, MaximiseAndRestoreBringBackTheSizeAfterWhichTheBarMovesTheWindow)
{
    Chord(D(), {XK_Super_L, XK_Shift_L, XK_m});
    ASSERT_TRUE(W().FaceBecomes(OutputW, OutputH - 24)) << "not maximised: the face is " << W().FaceSize();
    Chord(D(), {XK_Super_L, XK_Shift_L, XK_m});
    ASSERT_TRUE(W().FaceBecomes(ClientW, ClientH))
        << "not restored to the size from before: the face is " << W().FaceSize();
    const Rect Was = W().Client();
    Point From{Was.Left + 150, Was.Top - 12};
    Point To{From.X + (Was.Left > 200 ? -120 : 120), From.Y + 60};
    MoveTo(D(), From.X - 20, From.Y);
    ASSERT_TRUE(W().PointerShownAt(From.X - 20, From.Y));
    MoveTo(D(), From.X, From.Y);
    ASSERT_TRUE(W().PointerShownAt(From.X, From.Y));
    Press(D());
    for (int I = 1; I <= 10; ++I) MoveTo(D(), From.X + (To.X - From.X) * I / 10, From.Y + (To.Y - From.Y) * I / 10);
    const int DX = To.X - From.X, DY = To.Y - From.Y;
    EXPECT_TRUE(
        W().FaceFollowsHeldPointerTo(To.X, To.Y, {Was.Left + DX, Was.Top + DY, Was.Right + DX, Was.Bottom + DY}))
        << "the window did not follow the title bar's drag";
    Release(D());
    B().Rest();
    ASSERT_TRUE(W().FaceBecomes(ClientW, ClientH)) << "the face is " << W().FaceSize();
    EXPECT_EQ(W().Client().Left - Was.Left, To.X - From.X) << "the title bar's drag did not move the window with it";
    EXPECT_EQ(W().Client().Top - Was.Top, To.Y - From.Y) << "the title bar's drag did not move the window with it";
    EXPECT_EQ(Stderr(), "");
}

TEST_F(LetterBoardOnWayland, FullscreenHidesTheTitleBarAndLeavingItBringsBackBarAndSize)
{
    Chord(D(), {XK_Super_L, XK_Shift_L, XK_f});
    ASSERT_TRUE(W().FaceBecomes(OutputW, OutputH)) << "the face is " << W().FaceSize() << ", not the whole output";
    Chord(D(), {XK_Super_L, XK_Shift_L, XK_f});
    ASSERT_TRUE(W().FaceBecomes(ClientW, ClientH))
        << "not restored to the size from before: the face is " << W().FaceSize();
    const Rect C = W().Client();
    Image Bar = W().Area({C.Left, C.Top - 24, C.Right, C.Top});
    EXPECT_GT(CountOf(Bar, {0, 0, ClientW, 20}, 0xE6E6E6), ClientW * 10) << "no title bar above the board";
    EXPECT_EQ(Stderr(), "");
}

// The title bar drawn by the program, in client coordinates: it stands right above the board.
constexpr int BarH = 24;
constexpr std::uint32_t BarColour = 0xE6E6E6, LitColour = 0xCDCDCD, PressedColour = 0xB0B0B0;
// Each button's middle, from the bar's right end.
constexpr int MinimiseX = ClientW - 63, MaximiseX = ClientW - 39, CloseX = ClientW - 15;
Rect ButtonAt(int X) { return {X - 12, -BarH, X + 12, -1}; }

TEST_F(LetterBoardOnWayland, TitleBarShowsTheCaptionInTheFormsFont)
{
    const Rect C = W().Client();
    Image Bar = W().Area({C.Left, C.Top - BarH, C.Right, C.Top - 1});
    Rect Ink = InkBox(Bar, {0, 0, MinimiseX - 12, BarH - 1}, BarColour);
    ASSERT_FALSE(Ink.Empty()) << "no caption in the title bar";
    // "Form1" in an 11-pixel font: a word some 30 pixels wide, its capitals 8 or 9 tall, left in the bar.
    EXPECT_GE(Ink.Right - Ink.Left, 24);
    EXPECT_LE(Ink.Right - Ink.Left, 40);
    EXPECT_GE(Ink.Bottom - Ink.Top, 8);
    EXPECT_LE(Ink.Bottom - Ink.Top, 11);
    EXPECT_LT(Ink.Left, 16) << "the caption does not start at the bar's left";
    EXPECT_TRUE(InkColour(Bar, Ink, BarColour).has_value());
}

// A button lights while the pointer is on it, shows pressed while held there, and goes back to
// the bar's colour when the pointer leaves it, held or not: letting go elsewhere does nothing.
TEST_F(LetterBoardOnWayland, EachTitleBarButtonLightsUnderThePointerAndShowsPressedWhileHeld)
{
    auto Shade = [&](int X, std::uint32_t Colour) {
        Rect B = ButtonAt(X);
        Image Shot = W().Area({RootX(B.Left), RootY(B.Top), RootX(B.Right), RootY(B.Bottom)});
        return CountOf(Shot, {0, 0, 24, BarH - 1}, Colour);
    };
    auto Becomes = [&](int X, std::uint32_t Colour) {
        auto Deadline = std::chrono::steady_clock::now() + B().ReactTimeout;
        while (Shade(X, Colour) < 300 && std::chrono::steady_clock::now() < Deadline)
            std::this_thread::sleep_for(milliseconds(20));
        return Shade(X, Colour) >= 300;
    };
    for (int X : {MinimiseX, MaximiseX, CloseX}) {
        SCOPED_TRACE("the button at " + std::to_string(X));
        EXPECT_TRUE(Becomes(X, BarColour)) << "not plain before the pointer comes";
        B().MoveTo(X - 6, -8);
        EXPECT_TRUE(Becomes(X, LitColour)) << "not lit under the pointer";
        Press(D());
        EXPECT_TRUE(Becomes(X, PressedColour)) << "not shown pressed while held";
        B().MoveTo(200, 200);
        EXPECT_TRUE(Becomes(X, LitColour)) << "held but left: not lit as the one held";
        Release(D());
        EXPECT_TRUE(Becomes(X, BarColour)) << "not plain once let go elsewhere";
    }
    EXPECT_TRUE(W().FaceBecomes(ClientW, ClientH))
        << "a press let go off its button acted: the face is " << W().FaceSize();
    EXPECT_FALSE(B().Process().WaitForExit(milliseconds(0)).has_value()) << "the close button let go elsewhere closed";
}

// The pointer stands outside the restored window at once, so the bar is drawn again while the
// board is painted at its new size.
TEST_F(LetterBoardOnWayland, MaximiseButtonMaximisesAndThenRestores)
{
    B().MoveTo(MaximiseX, -12);
    Press(D());
    Release(D());
    ASSERT_TRUE(W().FaceBecomes(OutputW, OutputH - BarH)) << "not maximised: the face is " << W().FaceSize();
    // The button stands at the maximised bar's right end now, and restores.
    B().MoveTo(OutputW - 39, -12);
    Press(D());
    Release(D());
    EXPECT_TRUE(W().FaceBecomes(ClientW, ClientH)) << "not restored: the face is " << W().FaceSize();
    EXPECT_EQ(Stderr(), "");
}

TEST_F(LetterBoardOnWayland, MinimiseButtonHidesTheWindow)
{
    B().MoveTo(MinimiseX, -12);
    Press(D());
    Release(D());
    B().Rest();
    EXPECT_TRUE(W().FaceBecomes(0, 0)) << "the board is still on the output: the face is " << W().FaceSize();
    EXPECT_FALSE(B().Process().WaitForExit(milliseconds(0)).has_value()) << "minimising ended the program";
}

TEST_F(LetterBoardOnWayland, DoubleClickOnTheBarMaximisesAnotherRestoresAndTheBarThenMovesTheWindow)
{
    auto DoubleClick = [&](int X, int Y) {
        B().MoveTo(X, Y);
        for (int I = 0; I < 2; ++I) Press(D()), Release(D());
    };
    DoubleClick(200, -12);
    ASSERT_TRUE(W().FaceBecomes(OutputW, OutputH - BarH)) << "not maximised: the face is " << W().FaceSize();
    DoubleClick(200, -12);
    ASSERT_TRUE(W().FaceBecomes(ClientW, ClientH))
        << "not restored to the size from before: the face is " << W().FaceSize();
    const Rect Was = W().Client();
    const int DX = Was.Left > 200 ? -120 : 120, DY = 60;
    B().MoveTo(150, -12);
    Press(D());
    for (int I = 1; I <= 10; ++I) MoveTo(D(), RootX(150 + DX * I / 10), RootY(-12 + DY * I / 10));
    EXPECT_TRUE(W().FaceFollowsHeldPointerTo(RootX(150 + DX), RootY(-12 + DY),
                                             {Was.Left + DX, Was.Top + DY, Was.Right + DX, Was.Bottom + DY}))
        << "the window did not follow the title bar's drag";
    Release(D());
    B().Rest();
    ASSERT_TRUE(W().FaceBecomes(ClientW, ClientH)) << "the face is " << W().FaceSize();
    EXPECT_EQ(W().Client().Left - Was.Left, DX) << "the title bar's drag did not move the window with it";
    EXPECT_EQ(W().Client().Top - Was.Top, DY) << "the title bar's drag did not move the window with it";
}

// The window has an invisible border outside what shows: a drag from it resizes, under the
// theme's resize cursor, not the arrow.
TEST_F(LetterBoardOnWayland, CornerDragFromJustOutsideTheWindowResizesItByTheDrag)
{
    // The pointer's opaque black and white pixels, where it stands, which no background changes:
    // the arrow's and a corner cursor's differ.
    auto Dark = [&](int X, int Y) {
        std::vector<int> Mask;
        auto Deadline = std::chrono::steady_clock::now() + B().ReactTimeout;
        // Once weston has drawn it there: a cursor has a body of opaque black.
        while (std::count(Mask.begin(), Mask.end(), 1) < 20 && std::chrono::steady_clock::now() < Deadline) {
            Image Around = W().Area({RootX(X) - 16, RootY(Y) - 16, RootX(X) + 16, RootY(Y) + 16});
            Mask.clear();
            ForEachPixel(Around, {0, 0, 32, 32}, [&](int, int, std::uint32_t P) {
                Mask.push_back(P == 0 ? 1 : P == 0xFFFFFF ? 2 : 0);
            });
        }
        return Mask;
    };
    B().MoveTo(300, 300);
    const std::vector<int> Arrow = Dark(300, 300);
    // The bottom corner on the side with room on the output to grow into.
    const bool Left = W().Client().Left > OutputW - W().Client().Right;
    const Point Corner{Left ? -4 : ClientW + 4, ClientH + 4};
    const int DX = Left ? -60 : 60;
    const Rect Was = W().Client();
    B().MoveTo(Corner.X, Corner.Y);
    EXPECT_NE(Dark(Corner.X, Corner.Y), Arrow) << "the arrow shows over the corner, not a resize cursor";
    Press(D());
    // At a hand's pace: a resize answers the press, so moves that all come before it are not seen.
    for (int I = 1; I <= 10; ++I) {
        MoveTo(D(), RootX(Corner.X + DX * I / 10), RootY(Corner.Y + 4 * I));
        W().PointerShownAt(RootX(Corner.X + DX * I / 10), RootY(Corner.Y + 4 * I));
    }
    // Held until shown, as a hand holds: weston keeps the far side still only while it resizes.
    EXPECT_TRUE(W().FaceBecomes(ClientW + 60, ClientH + 40))
        << "not resized by 60 x 40: the face is " << W().FaceSize();
    Release(D());
    // Let go, and seen to be let go, before the pointer goes anywhere.
    EXPECT_TRUE(W().FaceBecomes(ClientW + 60, ClientH + 40))
        << "not kept at 60 x 40 once let go: the face is " << W().FaceSize();
    B().Rest();
    EXPECT_TRUE(W().FaceBecomes(ClientW + 60, ClientH + 40))
        << "not kept at 60 x 40 more: the face is " << W().FaceSize();
    EXPECT_EQ(W().Client().Right - Was.Right + W().Client().Left - Was.Left, DX)
        << "the far side moved, not the dragged one";
    EXPECT_EQ(W().Client().Top, Was.Top) << "the top moved";
    EXPECT_EQ(Stderr(), "");
}

// A right click on the caption opens the window's own menu at the pointer; an item acts when let
// go over, and only the items that can act are offered.
TEST_F(LetterBoardOnWayland, TheBarsMenuMaximisesRestoresAndCloses)
{
    constexpr std::uint32_t MenuColour = 0xFFFFFF, ItemLit = 0xCDE3F7;
    // The items' middles below the menu's top-left, where the click was.
    constexpr int RestoreY = 12, MaximiseY = 56, CloseY = 78;
    auto Choose = [&](Point At, int ItemY, bool Offered = true) {
        B().MoveTo(At.X, At.Y);
        Press(D(), 3), Release(D(), 3);
        const int X = RootX(At.X), Y = RootY(At.Y);
        auto Deadline = std::chrono::steady_clock::now() + B().ReactTimeout;
        while (CountOf(W().Area({X, Y, X + 120, Y + 90}), {0, 0, 120, 90}, MenuColour) < 2000 &&
               std::chrono::steady_clock::now() < Deadline)
            std::this_thread::sleep_for(milliseconds(20));
        EXPECT_GE(CountOf(W().Area({X, Y, X + 120, Y + 90}), {0, 0, 120, 90}, MenuColour), 2000)
            << "no menu at the pointer";
        B().MoveTo(At.X + 40, At.Y + ItemY);
        B().MoveTo(At.X + 60, At.Y + ItemY);
        auto Lit = [&] {
            return CountOf(W().Area({X + 4, Y + ItemY - 8, X + 116, Y + ItemY + 8}), {0, 0, 112, 16}, ItemLit) >= 500;
        };
        Deadline = std::chrono::steady_clock::now() + (Offered ? B().ReactTimeout : milliseconds(300));
        while (!Lit() && std::chrono::steady_clock::now() < Deadline) std::this_thread::sleep_for(milliseconds(20));
        EXPECT_EQ(Lit(), Offered) << (Offered ? "the item under the pointer is not lit" : "a disabled item is lit");
        Press(D()), Release(D());
    };
    Choose({200, -12}, RestoreY, false);  // not maximised: Restore offers nothing
    // A press elsewhere takes the menu down.
    B().MoveTo(300, 300);
    Press(D()), Release(D());
    EXPECT_TRUE(W().FaceBecomes(ClientW, ClientH)) << "the face is " << W().FaceSize();
    const Rect Menu{RootX(200), RootY(-12), RootX(320), RootY(78)};
    EXPECT_LT(CountOf(W().Area(Menu), {0, 0, 120, 90}, MenuColour), 100) << "the menu stays after a press elsewhere";
    Choose({200, -12}, MaximiseY);
    ASSERT_TRUE(W().FaceBecomes(OutputW, OutputH - BarH)) << "not maximised: the face is " << W().FaceSize();
    Choose({200, -12}, RestoreY);
    ASSERT_TRUE(W().FaceBecomes(ClientW, ClientH)) << "not restored: the face is " << W().FaceSize();
    Choose({200, -12}, CloseY);
    ExpectCleanExit(B().Process().WaitForExit(B().CloseTimeout), "the menu's Close");
}

// Where the program draws its own frame, the close keystroke is its own.
TEST_F(LetterBoardOnWayland, AltF4EndsTheProgramWithExitZero)
{
    B().MoveTo(300, 300);
    Chord(D(), {XK_Alt_L, XK_F4});
    ExpectCleanExit(B().Process().WaitForExit(B().CloseTimeout), "Alt+F4");
}

class LetterBoardOnScaledWayland : public BoardTest {
protected:
    void SetUp() override { Start(OnWayland(2)); }
};

// Each letter the board shows, of a colour that stands out from the form's, is the form's font
// (24 points at 96 dpi) rendered by FreeType itself at Scale times its 32 pixels, to within a
// little of the blend's rounding: a letter drawn at 32 pixels and shown Scale x Scale to a pixel
// is as far from it as another letter is. The rows compared are a tile's own, clear of the tail
// of the letter above (Д, Ц, Щ) and of the accent of the one below (Й), which reaches up to that
// tile's top.
struct LetterCheck {
    int Compared = 0;
    double Worst = 0;
    std::string Report;
    bool Good() const { return Compared >= 2 && Worst < 3.0; }
};

LetterCheck CheckLetters(const Image& Shot, int Scale)
{
    static std::map<int, std::unique_ptr<GlyphReference>> References;
    auto& Reference = References[Scale];
    if (!Reference) Reference = std::make_unique<GlyphReference>("MS Sans Serif", 32 * Scale);
    LetterCheck Check;
    for (int N = 1; N <= tiles::Count && Check.Compared < 4; ++N) {
        const int Top = tiles::Top(N);
        const Rect Area{(tiles::Left - 2) * Scale, (Top + 9) * Scale, (tiles::Left + 50) * Scale, (Top + 30) * Scale};
        const std::optional<std::uint32_t> Ink = InkColour(Shot, Area);
        if (!Ink) {
            Check.Report += "no letter on tile " + std::to_string(N) + "; ";
            Check.Worst = 255;
            continue;
        }
        int Spread = 0;
        for (int S : {16, 8, 0})
            Spread = std::max(Spread, std::abs(int(*Ink >> S & 0xFF) - int(Background >> S & 0xFF)));
        if (Spread < 96) continue;  // too near the form's colour to read its coverage back
        ++Check.Compared;
        const GlyphReference::Match M =
            Reference->Best(Shot, Area, {tiles::Left * Scale, Top * Scale}, *Ink, Background);
        Check.Worst = std::max(Check.Worst, M.Mismatch);
        std::ostringstream Line;
        Line << "tile " << N << ": nearest U+" << std::hex << unsigned(M.Letter) << std::dec << ", off by "
             << M.Mismatch << " in 255 on average; ";
        Check.Report += Line.str();
    }
    return Check;
}

void ExpectLettersRenderedAt(const Image& Shot, int Scale)
{
    const LetterCheck Check = CheckLetters(Shot, Scale);
    EXPECT_TRUE(Check.Good()) << "the letters are not the font's at " << 32 * Scale << " pixels (" << Check.Compared
                              << " compared): " << Check.Report;
}

// At scale 2 the board is the board at twice the pixels: the tiles' places as well as their
// glyphs, and the pointer's offsets in logical pixels, so a drag keeps the grabbed point under it.
TEST_F(LetterBoardOnScaledWayland, EveryTileHoldsItsLetterAtTwiceThePixelsAndDragsByThePointer)
{
    Image Before = Shot();
    auto Twice = [](Rect R) { return Rect{2 * R.Left, 2 * R.Top, 2 * R.Right, 2 * R.Bottom}; };
    for (int N = 1; N <= tiles::Count; ++N) {
        Rect Inner = Twice(OwnBand(N));
        Inner.Top += 16;
        EXPECT_FALSE(InkBox(Before, Inner).Empty()) << "no letter on tile " << N << " at twice its place";
    }
    EXPECT_TRUE(All(Before, {200, 0, 2 * ClientW, 2 * ClientH}, Background)) << "ink beside the column of letters";
    Rect Ink = InkBox(Before, Twice(OwnBand(1)));
    EXPECT_GE(Ink.Bottom - Ink.Top, 40) << "tile 1's letter is not at twice its height";
    ExpectLettersRenderedAt(Before, 2);

    Point G{(Ink.Left + Ink.Right) / 2, 40};
    B().MoveTo(G.X, G.Y);
    B().Press();
    for (int I = 1; I <= 10; ++I) B().MoveTo(G.X + 30 * I, G.Y + 20 * I);
    B().Release();
    const Rect Old = Twice(OwnBand(1)), New{Old.Left + 300, Old.Top + 200, Old.Right + 300, Old.Bottom + 200};
    bool Moved = false;
    WaitFor([&](const Image& I) { return SameRegion(I, New, Before, Old.Left, Old.Top) && All(I, Old, Background); },
            Moved);
    EXPECT_TRUE(Moved) << "tile 1 did not follow the pointer by (+300, +200) buffer pixels";
    EXPECT_EQ(Stderr(), "");
}

// weston with two outputs side by side, X1 of scale 1 and X2 of scale 2 to its right, each an X
// window of the Xvfb: X2's is moved to stand beside X1's, so the root shows the outputs as weston
// lays them out, and a pointer that crosses from one X window to the other crosses between them.
class LetterBoardOnTwoOutputs : public ::testing::Test {
protected:
    static constexpr int X2Left = WaylandBoard::OutputW;  // on the root, and logical
    void SetUp() override
    {
        Server = std::make_unique<XServer>(XServerOptions{X2Left + 2 * OutputW, 2 * OutputH});
        D = XOpenDisplay(Server->DisplayName().c_str());
        ASSERT_NE(D, nullptr);
        ASSERT_TRUE(HasXTest(D));
        Compositor = std::make_unique<Weston>(Server->DisplayName(), 1, 2);
        const Window X2 = WestonWindow(2 * OutputW);
        ASSERT_NE(X2, None) << "weston made no window for its second output";
        XMoveWindow(D, X2, X2Left, 0);
        XSync(D, False);
        // weston takes XTEST's pointer once it comes into its window from outside (below X1); the
        // window opens on the output the pointer is on.
        MoveTo(D, 500, OutputH + 100);
        MoveTo(D, 500, 600);
        Board = std::make_unique<Program>(ProgramEnvironment(Compositor->ClientEnvironment()));
    }
    void TearDown() override
    {
        if (HasFailure()) {
            // Beside the others' screenshots: in the suite's build folder.
            std::error_code Ignored;
            const auto Dir = std::filesystem::current_path(Ignored) / "artifacts";
            std::filesystem::create_directories(Dir, Ignored);
            const std::string File = (Dir / "LetterBoardOnTwoOutputs.root.ppm").string();
            SavePpm(Root(), File);
            std::cerr << "[ e2e ] the root in " << File << "\n";
            std::cerr << "[ e2e ] weston:\n"
                      << Compositor->Log() << "\n[ e2e ] the program's stderr:\n"
                      << (Board ? Board->Stderr() : "") << "\n";
        }
        Board.reset();
        Compositor.reset();
        if (D) XCloseDisplay(D);
    }

    // weston's X window of an output this many root pixels wide.
    Window WestonWindow(int Width) const
    {
        const auto Deadline = std::chrono::steady_clock::now() + milliseconds(5000 * SlowFactor);
        do {
            Window Root, Parent, *Children = nullptr;
            unsigned Count = 0;
            Window Found = None;
            if (XQueryTree(D, DefaultRootWindow(D), &Root, &Parent, &Children, &Count)) {
                for (unsigned I = 0; I < Count && Found == None; ++I) {
                    XWindowAttributes A;
                    if (XGetWindowAttributes(D, Children[I], &A) && A.width == Width) Found = Children[I];
                }
                if (Children) XFree(Children);
            }
            if (Found != None) return Found;
            std::this_thread::sleep_for(milliseconds(20));
        } while (std::chrono::steady_clock::now() < Deadline);
        return None;
    }

    Image Root() const { return GrabArea(D, {0, 0, X2Left + 2 * OutputW, 2 * OutputH}); }

    // Waits for the board's face to show whole, at the size of the output of that scale, and for
    // its letters to be the font's at that scale; the face on the root. By its width and bottom:
    // the bar, lit under the pointer, may show some of the form's colour above the face.
    Rect ShownAt(int Scale, LetterCheck& Letters)
    {
        const auto Deadline = std::chrono::steady_clock::now() + milliseconds(5000 * SlowFactor);
        Rect Face;
        do {
            const Rect F = FaceOf(Root());
            Letters = {};
            Face = F;
            if (F.Right - F.Left == ClientW * Scale && F.Bottom - F.Top >= ClientH * Scale) {
                Face.Top = F.Bottom - ClientH * Scale;
                Letters = CheckLetters(GrabArea(D, Face), Scale);
                if (Letters.Good()) return Face;
            } else {
                Letters.Report = "no face of " + std::to_string(ClientW * Scale) + " x " +
                                 std::to_string(ClientH * Scale) + " on the root";
            }
            std::this_thread::sleep_for(milliseconds(50));
        } while (std::chrono::steady_clock::now() < Deadline);
        return Face;
    }

    // Drags the window by its title bar from a point of the root to another, in steps a hand
    // makes; there, steps on the spot until Arrived holds of the root, for a compositor's move
    // follows only the motions after the program asked for it.
    bool DragBar(Point From, Point To, const std::function<bool(const Image&)>& Arrived)
    {
        MoveTo(D, From.X - 10, From.Y);
        MoveTo(D, From.X, From.Y);
        std::this_thread::sleep_for(milliseconds(100));
        Press(D);
        for (int I = 1; I <= 20; ++I) {
            MoveTo(D, From.X + (To.X - From.X) * I / 20, From.Y + (To.Y - From.Y) * I / 20);
            std::this_thread::sleep_for(milliseconds(10));
        }
        const auto Deadline = std::chrono::steady_clock::now() + milliseconds(5000 * SlowFactor);
        bool Met = false;
        while (!(Met = Arrived(Root())) && std::chrono::steady_clock::now() < Deadline) {
            MoveTo(D, To.X + 1, To.Y);
            MoveTo(D, To.X, To.Y);
            std::this_thread::sleep_for(milliseconds(50));
        }
        Release(D);
        return Met;
    }

    // Moves the window from the output it is wholly on to the other, by its title bar. X keeps a
    // held button's motion in the window it went down in, so weston's drag stops at the edge of
    // that output's window: the window is dragged until some of it shows across the edge, and
    // then by the part of its bar there.
    void MoveToOtherOutput(bool ToX2)
    {
        const Rect X1{0, 0, OutputW, OutputH}, X2{X2Left, 0, X2Left + 2 * OutputW, 2 * OutputH};
        const Rect& There = ToX2 ? X2 : X1;
        const int From = ToX2 ? 1 : 2, To = ToX2 ? 2 : 1;
        // The part of the face on the other output, on the root.
        auto PartThere = [&](const Image& R) {
            Image Sub{There.Right - There.Left, There.Bottom - There.Top, {}};
            for (int Y = There.Top; Y < There.Bottom; ++Y)
                for (int X = There.Left; X < There.Right; ++X) Sub.Pixels.push_back(R.At(X, Y));
            const Rect F = FaceOf(Sub);
            return F.Empty() ? F : Rect{F.Left + There.Left, F.Top, F.Right + There.Left, F.Bottom};
        };
        const Rect Face = FaceOf(Root());
        const Point Grip{Face.Left + 150 * From, Face.Top - 12 * From};
        // 20 logical pixels short of the edge, with the window's right end or left end across it.
        const Point Edge{ToX2 ? X2Left - 20 : X2Left + 2 * 20, Grip.Y};
        ASSERT_TRUE(DragBar(Grip, Edge, [&](const Image& R) {
            return PartThere(R).Right - PartThere(R).Left > 60 * To;
        })) << "the window did not reach across the edge of its output";
        const Rect Part = PartThere(Root());
        const Point Grip2{Part.Left + 40 * To, Part.Top - 12 * To};
        const Point Far{Grip2.X + (ToX2 ? 2 * 250 : -450), Grip2.Y};
        // By its width: the bar, held, may show some of the form's colour above the face.
        ASSERT_TRUE(DragBar(Grip2, Far, [&](const Image& R) {
            const Rect F = FaceOf(R);
            return F.Right - F.Left == ClientW * To && F.Bottom - F.Top >= ClientH * To;
        })) << "the window did not come wholly onto the other output";
    }

    std::unique_ptr<XServer> Server;
    Display* D = nullptr;
    std::unique_ptr<Weston> Compositor;
    std::unique_ptr<Program> Board;
};

// The window is drawn at the scale of the output it is on: dragged from X1 onto X2 its buffer
// becomes one of scale 2 and its letters the font's at 64 pixels, not 32 pixels shown twice as
// large; dragged back, 32 pixels again, not 64 shown at half.
TEST_F(LetterBoardOnTwoOutputs, DraggedToAnOutputOfAnotherScaleTheBoardIsDrawnAtThatScale)
{
    LetterCheck Letters;
    Rect Face = ShownAt(1, Letters);
    ASSERT_EQ(Face.Right - Face.Left, ClientW) << "the board did not show on the first output, of scale 1";
    ASSERT_LE(Face.Right, X2Left) << "the board did not open on the first output";
    ASSERT_TRUE(Letters.Good()) << "at scale 1: " << Letters.Report;

    MoveToOtherOutput(true);
    Face = ShownAt(2, Letters);
    ASSERT_EQ(Face.Right - Face.Left, 2 * ClientW) << "the board is not wholly on the output of scale 2";
    EXPECT_GE(Face.Left, X2Left);
    EXPECT_TRUE(Letters.Good()) << "on the output of scale 2: " << Letters.Report;

    MoveToOtherOutput(false);
    Face = ShownAt(1, Letters);
    ASSERT_EQ(Face.Right - Face.Left, ClientW) << "the board is not wholly back on the output of scale 1";
    EXPECT_LE(Face.Right, X2Left);
    EXPECT_TRUE(Letters.Good()) << "back on the output of scale 1: " << Letters.Report;
    EXPECT_EQ(Board->Stderr(), "");
}

// A compositor with no input devices offers no seat: the program says so and ends, never runs
// on with nothing anyone could use.
TEST(LetterBoardOnHeadlessWeston, SaysThereIsNoPointerAndExitsNonZero)
{
    Weston Compositor("");
    Program Board(ProgramEnvironment(Compositor.ClientEnvironment()));
    std::optional<int> Ws = Board.WaitForExit(milliseconds(3000 * SlowFactor));
    ASSERT_TRUE(Ws.has_value()) << "still running on a compositor without input";
    std::string Err = Board.Stderr();
    EXPECT_TRUE(WIFEXITED(*Ws) && WEXITSTATUS(*Ws) != 0) << "the program " << DescribeStatus(*Ws) << "\n" << Err;
    EXPECT_NE(Err.find("no pointer"), std::string::npos) << Err;
    EXPECT_NE(Err.find("wayland-e2e"), std::string::npos) << "the message does not name the display:\n" << Err;
    EXPECT_EQ(Err.find("Sanitizer"), std::string::npos) << Err;
}

}  // namespace
}  // namespace e2e
