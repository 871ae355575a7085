// The program on a Wayland compositor without XWayland: weston's x11 back end inside a private
// Xvfb, driven by XTEST on that Xvfb and seen through screenshots of its root. weston places the
// window, so the test finds the board by its face: the only area of the form's colour on screen.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "AppFixture.h"
#include "ImageChecks.h"
#include "Pointer.h"
#include "Weston.h"

namespace e2e {
namespace {

// The form's outer size less the window's own title bar, which stands where X's frame would.
constexpr int ClientW = 511, ClientH = 509 - 24;
// weston's output, in logical pixels.
constexpr int OutputW = 1024, OutputH = 768;

// Tile N's band: its letter's top part. A letter with a tail (Д, Ц, Щ) reaches into the next
// band, so only tile 1's band is compared as moved.
Rect OwnBand(int N) { return {10, 5 + 30 * (N - 1), 60, 5 + 30 * N}; }

// The box of every pixel of the form's colour.
Rect FaceOf(const Image& Root)
{
    Rect B{Root.Width, Root.Height, 0, 0};
    for (int Y = 0; Y < Root.Height; ++Y)
        for (int X = 0; X < Root.Width; ++X)
            if (Root.At(X, Y) == Background) {
                B.Left = std::min(B.Left, X), B.Top = std::min(B.Top, Y);
                B.Right = std::max(B.Right, X + 1), B.Bottom = std::max(B.Bottom, Y + 1);
            }
    return B.Empty() ? Rect{} : B;
}

// A rectangle of the screen, read at once: weston's output is plain 24-bit TrueColor in the
// Xvfb, so pixels are taken straight from the image's rows.
Image GrabArea(Display* D, const Rect& R)
{
    Image Img;
    XImage* X = XGetImage(D, DefaultRootWindow(D), R.Left, R.Top, static_cast<unsigned>(R.Right - R.Left),
                          static_cast<unsigned>(R.Bottom - R.Top), AllPlanes, ZPixmap);
    if (!X) return Img;
    if (X->bits_per_pixel == 32 && X->red_mask == 0xFF0000 && X->green_mask == 0xFF00 && X->blue_mask == 0xFF) {
        Img.Width = X->width, Img.Height = X->height;
        Img.Pixels.resize(static_cast<std::size_t>(X->width) * X->height);
        for (int Y = 0; Y < X->height; ++Y) {
            const auto* Row =
                reinterpret_cast<const std::uint32_t*>(X->data + static_cast<std::ptrdiff_t>(Y) * X->bytes_per_line);
            for (int Col = 0; Col < X->width; ++Col)
                Img.Pixels[static_cast<std::size_t>(Y) * X->width + Col] = Row[Col] & 0xFFFFFF;
        }
    }
    XDestroyImage(X);
    return Img;
}

class LetterBoardOnWayland : public ::testing::Test {
protected:
    // Buffer pixels to the logical one on weston's output; the screenshots are in buffer pixels.
    virtual int Scale() const { return 1; }

    void SetUp() override
    {
        const int S = Scale();
        FServer = std::make_unique<XServer>(XServerOptions{OutputW * S + 256, OutputH * S + 256});
        FDisplay = XOpenDisplay(FServer->DisplayName().c_str());
        ASSERT_NE(FDisplay, nullptr) << "cannot connect to Xvfb at " << FServer->DisplayName();
        ASSERT_TRUE(HasXTest(FDisplay));
        FWeston = std::make_unique<Weston>(FServer->DisplayName(), S);
        FProgram = std::make_unique<Program>(ProgramEnvironment(FWeston->ClientEnvironment()));
        bool Shown = false;
        Image Root = WaitFor(
            [S](const Image& I) {
                Rect F = FaceOf(I);
                return F.Right - F.Left == ClientW * S && F.Bottom - F.Top == ClientH * S;
            },
            Shown, WindowTimeout);
        FClient = FaceOf(Root);
        ASSERT_TRUE(Shown) << "no board of " << ClientW * S << " x " << ClientH * S
                           << " appeared; the face found spans " << FaceSize() << "\nstderr:\n"
                           << FProgram->Stderr() << "\nweston:\n"
                           << FWeston->Log();
        // weston takes XTEST's pointer once the pointer has come into its window from outside.
        MoveTo(FDisplay, OutputW * S + 100, OutputH * S + 100);
        MoveAway();
    }

    void TearDown() override
    {
        if (HasFailure() && FDisplay) {
            // Beside the test binary's working directory, which ctest sets to the suite's build folder.
            const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::error_code Ignored;
            std::filesystem::path Dir = std::filesystem::current_path(Ignored) / "artifacts";
            std::filesystem::create_directories(Dir, Ignored);
            std::string Base = (Dir / Info->test_suite_name()).string() + "." + Info->name();
            SavePpm(Root(), Base + ".last.ppm");
            std::printf("[ e2e ] screen in %s.last.ppm\n[ e2e ] program stderr:\n%s\n[ e2e ] weston:\n%s\n",
                        Base.c_str(), FProgram ? FProgram->Stderr().c_str() : "",
                        FWeston ? FWeston->Log().c_str() : "");
        }
        FProgram.reset();
        FWeston.reset();
        if (FDisplay) XCloseDisplay(FDisplay);
        FServer.reset();
    }

    // weston's output, at the root's top-left.
    Image Root() const { return GrabArea(FDisplay, {0, 0, OutputW * Scale(), OutputH * Scale()}); }
    Image Client() const { return GrabArea(FDisplay, FClient); }
    int RootX(int X) const { return FClient.Left + X; }
    int RootY(int Y) const { return FClient.Top + Y; }

    // Polls screenshots (of the output, unless told) until Want holds on three equal ones in a row,
    // or the timeout.
    Image WaitFor(const std::function<bool(const Image&)>& Want, bool& Met, milliseconds Timeout = ReactTimeout,
                  const std::function<Image()>& Shot = {})
    {
        auto Take = [&] { return Shot ? Shot() : Root(); };
        auto Deadline = std::chrono::steady_clock::now() + Timeout;
        Image Last = Take();
        int Same = 0;
        for (;;) {
            std::this_thread::sleep_for(milliseconds(25));
            Image Now = Take();
            Same = Now == Last ? Same + 1 : 0;
            if (Same >= 2 && Want(Now)) return Met = true, Now;
            Last = std::move(Now);
            if (std::chrono::steady_clock::now() >= Deadline) return Met = false, Last;
        }
    }
    Image WaitForClient(const std::function<bool(const Image&)>& Want, bool& Met)
    {
        return WaitFor([&](const Image& C) { return Want(C); }, Met, ReactTimeout, [this] { return Client(); });
    }

    // weston draws the pointer into its output, its arrow edged in white (near white, where it
    // scales its own arrow): seen there, weston has taken in the moves that brought it, and the
    // next press goes where it points.
    bool PointerShownAt(int X, int Y)
    {
        auto Deadline = std::chrono::steady_clock::now() + ReactTimeout;
        do {
            int White = 0;
            ForEachPixel(GrabArea(FDisplay, {X - 2, Y - 2, X + 4, Y + 10}), {0, 0, 6, 12},
                         [&](int, int, std::uint32_t P) { White += Near(P, 0xFFFFFF, 16); });
            if (White > 0) return true;
            std::this_thread::sleep_for(milliseconds(10));
        } while (std::chrono::steady_clock::now() < Deadline);
        return false;
    }

    // Moves to a client point in a few steps, as a hand does, and waits until weston has.
    void Approach(int X, int Y)
    {
        Window Root, Child;
        int FromX = 0, FromY = 0, WinX, WinY;
        unsigned Mask;
        XQueryPointer(FDisplay, DefaultRootWindow(FDisplay), &Root, &Child, &FromX, &FromY, &WinX, &WinY, &Mask);
        for (int I = 1; I <= 5; ++I)
            MoveTo(FDisplay, FromX + (RootX(X) - FromX) * I / 5, FromY + (RootY(Y) - FromY) * I / 5);
        EXPECT_TRUE(PointerShownAt(RootX(X), RootY(Y))) << "weston did not show the pointer where it was moved";
    }

    // Presses the keys in order and lets them go in reverse, as fingers play a shortcut.
    void Chord(std::initializer_list<KeySym> Keys)
    {
        for (KeySym K : Keys) XTestFakeKeyEvent(FDisplay, XKeysymToKeycode(FDisplay, K), True, CurrentTime);
        for (auto K = std::rbegin(Keys); K != std::rend(Keys); ++K)
            XTestFakeKeyEvent(FDisplay, XKeysymToKeycode(FDisplay, *K), False, CurrentTime);
        XSync(FDisplay, False);
    }

    // Waits for the board's face to be W x H on the output, and takes it as the client from then on.
    bool FaceBecomes(int W, int H)
    {
        bool Met = false;
        Image Shown = WaitFor(
            [&](const Image& I) {
                Rect F = FaceOf(I);
                return F.Right - F.Left == W && F.Bottom - F.Top == H;
            },
            Met);
        FClient = FaceOf(Shown);
        return Met;
    }
    std::string FaceSize() const
    {
        return std::to_string(FClient.Right - FClient.Left) + " x " + std::to_string(FClient.Bottom - FClient.Top);
    }

    // Out of the way of what is compared: beside the board, on the output.
    void MoveAway()
    {
        int X = FClient.Left >= 256 ? 20 : OutputW * Scale() - 40, Y = OutputH * Scale() - 40;
        MoveTo(FDisplay, X, Y);
        EXPECT_TRUE(PointerShownAt(X, Y)) << "weston did not show the pointer where it was moved";
    }

    Display* FDisplay = nullptr;
    Rect FClient;  // on the root
    std::unique_ptr<XServer> FServer;
    std::unique_ptr<Weston> FWeston;
    std::unique_ptr<Program> FProgram;
};

TEST_F(LetterBoardOnWayland, ShowsAllFifteenLettersAndDragsOneByThePointerOffset)
{
    Image Before = Client();
    // Below the tail of the letter above, above its own baseline: tile N's ink and no other's.
    for (int N = 1; N <= 15; ++N) {
        Rect Inner = OwnBand(N);
        Inner.Top += 8;
        EXPECT_FALSE(InkBox(Before, Inner).Empty()) << "no letter on tile " << N;
    }
    EXPECT_TRUE(All(Before, {100, 0, ClientW, ClientH}, Background)) << "ink beside the column of letters";

    Rect Ink = InkBox(Before, OwnBand(1));
    Point G{(Ink.Left + Ink.Right) / 2, 20};
    Approach(G.X, G.Y);
    Press(FDisplay);
    for (int I = 1; I <= 10; ++I) MoveTo(FDisplay, RootX(G.X + 15 * I), RootY(G.Y + 10 * I));
    Release(FDisplay);
    MoveAway();

    const Rect Old = OwnBand(1), New{Old.Left + 150, Old.Top + 100, Old.Right + 150, Old.Bottom + 100};
    bool Moved = false;
    Image After = WaitForClient(
        [&](const Image& I) { return SameRegion(I, New, Before, Old.Left, Old.Top) && All(I, Old, Background); },
        Moved);
    EXPECT_TRUE(Moved) << "tile 1 did not show displaced by exactly (+150, +100) with its old place cleared";
    EXPECT_TRUE(SameRegion(After, {0, 45, 100, ClientH}, Before, 0, 45)) << "the other tiles changed";
    EXPECT_EQ(FProgram->Stderr(), "");
}

// The compositor sends the release to the window the press was in, wherever the pointer is: the
// tile stays where it was let go, and later moves of a free pointer do not carry it.
TEST_F(LetterBoardOnWayland, ReleaseOutsideTheWindowEndsTheDrag)
{
    Image Before = Client();
    Rect Ink = InkBox(Before, OwnBand(1));
    Point G{(Ink.Left + Ink.Right) / 2, 20};
    // Out past the left edge, where the tile ends out of sight, and let go there.
    Approach(G.X, G.Y);
    Press(FDisplay);
    for (int I = 1; I <= 10; ++I) MoveTo(FDisplay, RootX(G.X + 100 * I / 10), RootY(G.Y + 100 * I / 10));
    int OutX = FClient.Left > 120 ? -100 : ClientW + 60;  // beyond the window, on the output
    MoveTo(FDisplay, RootX(OutX), RootY(G.Y + 100));
    Release(FDisplay);
    // Back over the board with no button held: a drag still going would bring the tile along.
    for (int I = 1; I <= 10; ++I) MoveTo(FDisplay, RootX(250 + 10 * I), RootY(300 + 5 * I));
    MoveAway();

    bool Settled = false;
    Image After = WaitForClient([](const Image& I) { return All(I, OwnBand(1), Background); }, Settled);
    ASSERT_TRUE(Settled) << "tile 1 is still in its place";
    Rect Right{100, 0, ClientW, ClientH};
    if (OutX < 0)
        EXPECT_TRUE(All(After, Right, Background)) << "tile 1 followed the pointer back after the release";
    else
        EXPECT_TRUE(All(After, {100, 0, ClientW - 60, ClientH - 30}, Background))
            << "tile 1 followed the pointer back after the release";
    EXPECT_EQ(FProgram->Stderr(), "");
}

// The keyboard's modifiers come from the compositor's keymap: with Shift held a drag stands still.
TEST_F(LetterBoardOnWayland, ShiftHeldFreezesTheDrag)
{
    Image Before = Client();
    Rect Ink = InkBox(Before, OwnBand(1));
    Point G{(Ink.Left + Ink.Right) / 2, 20};
    Approach(G.X, G.Y);
    Press(FDisplay);
    for (int I = 1; I <= 5; ++I) MoveTo(FDisplay, RootX(G.X + 20 * I), RootY(G.Y));
    const KeyCode Shift = XKeysymToKeycode(FDisplay, XK_Shift_L);
    XTestFakeKeyEvent(FDisplay, Shift, True, CurrentTime);
    for (int I = 1; I <= 5; ++I) MoveTo(FDisplay, RootX(G.X + 100 + 30 * I), RootY(G.Y + 20 * I));
    bool Frozen = false;
    const Rect Old = OwnBand(1), New{Old.Left + 100, Old.Top, Old.Right + 100, Old.Bottom};
    WaitForClient(
        [&](const Image& I) { return SameRegion(I, New, Before, Old.Left, Old.Top) && All(I, Old, Background); },
        Frozen);
    XTestFakeKeyEvent(FDisplay, Shift, False, CurrentTime);
    Release(FDisplay);
    EXPECT_TRUE(Frozen) << "tile 1 did not stay where it was when Shift went down (+100, 0)";
    EXPECT_EQ(FProgram->Stderr(), "");
}

TEST_F(LetterBoardOnWayland, CloseButtonEndsTheProgramWithExitZero)
{
    // The button stands at the title bar's right end, 24 px above the client.
    Approach(ClientW - 12, -12);
    Press(FDisplay);
    Release(FDisplay);
    std::optional<int> Ws = FProgram->WaitForExit(CloseTimeout);
    ASSERT_TRUE(Ws.has_value()) << "still running after its close button was clicked";
    EXPECT_TRUE(WIFEXITED(*Ws) && WEXITSTATUS(*Ws) == 0) << "the program " << DescribeStatus(*Ws);
    EXPECT_EQ(FProgram->Stderr(), "");
    EXPECT_EQ(FProgram->Stdout(), "");
}

// weston's own keys (Super+Shift+M, Super+Shift+F) maximise and make fullscreen; each configure's
// size is answered by a frame of that size, and the 0x0 one that ends it by the size from before.
TEST_F(LetterBoardOnWayland, MaximiseAndRestoreBringBackTheSizeAfterWhichTheBarMovesTheWindow)
{
    Chord({XK_Super_L, XK_Shift_L, XK_m});
    ASSERT_TRUE(FaceBecomes(OutputW, OutputH - 24)) << "not maximised: the face is " << FaceSize();
    Chord({XK_Super_L, XK_Shift_L, XK_m});
    ASSERT_TRUE(FaceBecomes(ClientW, ClientH)) << "not restored to the size from before: the face is " << FaceSize();
    const Rect Was = FClient;
    Point From{Was.Left + 150, Was.Top - 12};
    Point To{From.X + (Was.Left > 200 ? -120 : 120), From.Y + 60};
    MoveTo(FDisplay, From.X - 20, From.Y);
    ASSERT_TRUE(PointerShownAt(From.X - 20, From.Y));
    MoveTo(FDisplay, From.X, From.Y);
    ASSERT_TRUE(PointerShownAt(From.X, From.Y));
    Press(FDisplay);
    for (int I = 1; I <= 10; ++I)
        MoveTo(FDisplay, From.X + (To.X - From.X) * I / 10, From.Y + (To.Y - From.Y) * I / 10);
    Release(FDisplay);
    MoveAway();
    ASSERT_TRUE(FaceBecomes(ClientW, ClientH)) << "the face is " << FaceSize();
    EXPECT_EQ(FClient.Left - Was.Left, To.X - From.X) << "the title bar's drag did not move the window with it";
    EXPECT_EQ(FClient.Top - Was.Top, To.Y - From.Y) << "the title bar's drag did not move the window with it";
    EXPECT_EQ(FProgram->Stderr(), "");
}

TEST_F(LetterBoardOnWayland, FullscreenHidesTheTitleBarAndLeavingItBringsBackBarAndSize)
{
    Chord({XK_Super_L, XK_Shift_L, XK_f});
    ASSERT_TRUE(FaceBecomes(OutputW, OutputH)) << "the face is " << FaceSize() << ", not the whole output";
    Chord({XK_Super_L, XK_Shift_L, XK_f});
    ASSERT_TRUE(FaceBecomes(ClientW, ClientH)) << "not restored to the size from before: the face is " << FaceSize();
    Image Bar = GrabArea(FDisplay, {FClient.Left, FClient.Top - 24, FClient.Right, FClient.Top});
    EXPECT_GT(CountOf(Bar, {0, 0, ClientW, 20}, 0xE6E6E6), ClientW * 10) << "no title bar above the board";
    EXPECT_EQ(FProgram->Stderr(), "");
}

// Where the program draws its own frame, the close keystroke is its own.
TEST_F(LetterBoardOnWayland, AltF4EndsTheProgramWithExitZero)
{
    Approach(300, 300);
    Chord({XK_Alt_L, XK_F4});
    std::optional<int> Ws = FProgram->WaitForExit(CloseTimeout);
    ASSERT_TRUE(Ws.has_value()) << "still running after Alt+F4";
    EXPECT_TRUE(WIFEXITED(*Ws) && WEXITSTATUS(*Ws) == 0) << "the program " << DescribeStatus(*Ws);
    EXPECT_EQ(FProgram->Stderr(), "");
}

class LetterBoardOnScaledWayland : public LetterBoardOnWayland {
protected:
    int Scale() const override { return 2; }
};

// At scale 2 the board is the board at twice the pixels: the tiles' places as well as their
// glyphs, and the pointer's offsets in logical pixels, so a drag keeps the grabbed point under it.
TEST_F(LetterBoardOnScaledWayland, EveryTileHoldsItsLetterAtTwiceThePixelsAndDragsByThePointer)
{
    Image Before = Client();
    auto Twice = [](Rect R) { return Rect{2 * R.Left, 2 * R.Top, 2 * R.Right, 2 * R.Bottom}; };
    for (int N = 1; N <= 15; ++N) {
        Rect Inner = Twice(OwnBand(N));
        Inner.Top += 16;
        EXPECT_FALSE(InkBox(Before, Inner).Empty()) << "no letter on tile " << N << " at twice its place";
    }
    EXPECT_TRUE(All(Before, {200, 0, 2 * ClientW, 2 * ClientH}, Background)) << "ink beside the column of letters";
    Rect Ink = InkBox(Before, Twice(OwnBand(1)));
    EXPECT_GE(Ink.Bottom - Ink.Top, 40) << "tile 1's letter is not at twice its height";

    Point G{(Ink.Left + Ink.Right) / 2, 40};
    Approach(G.X, G.Y);
    Press(FDisplay);
    for (int I = 1; I <= 10; ++I) MoveTo(FDisplay, RootX(G.X + 30 * I), RootY(G.Y + 20 * I));
    Release(FDisplay);
    MoveAway();
    const Rect Old = Twice(OwnBand(1)), New{Old.Left + 300, Old.Top + 200, Old.Right + 300, Old.Bottom + 200};
    bool Moved = false;
    WaitForClient(
        [&](const Image& I) { return SameRegion(I, New, Before, Old.Left, Old.Top) && All(I, Old, Background); },
        Moved);
    EXPECT_TRUE(Moved) << "tile 1 did not follow the pointer by (+300, +200) buffer pixels";
    EXPECT_EQ(FProgram->Stderr(), "");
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
