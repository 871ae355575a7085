// The Wayland host on its own, on weston's x11 back end inside a private Xvfb: the error box it
// shows over a window, driven through XTEST on that Xvfb as a user's mouse would be, and how a
// window's frames reach the compositor when the test, not the loop, decides when events are read.
#include <gtest/gtest.h>

#include "platform/FontEngine.h"
#include "platform/wayland/WaylandHost.h"
#include "platform/wayland/WaylandWindow.h"
// Xlib after gtest and the host, whose names its None macro breaks.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdlib.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "ImageChecks.h"
#include "Pointer.h"
#include "Weston.h"
#include "XServer.h"

namespace {

using namespace std::chrono_literals;
using e2e::Rect;

constexpr std::uint32_t Face = 0x336699, BoxWhite = 0xFFFFFF;

// The box of the rows and columns of the root that hold at least 40 pixels of one colour: a
// window's, not the pointer's few.
Rect AreaOf(Display* D, std::uint32_t Colour)
{
    XImage* X = XGetImage(D, DefaultRootWindow(D), 0, 0, 1024, 768, AllPlanes, ZPixmap);
    std::vector<int> Rows(768), Cols(1024);
    for (int Y = 0; Y < 768; ++Y)
        for (int Col = 0; Col < 1024; ++Col)
            if ((XGetPixel(X, Col, Y) & 0xFFFFFF) == Colour) ++Rows[Y], ++Cols[Col];
    XDestroyImage(X);
    Rect B{1024, 768, 0, 0};
    for (int Y = 0; Y < 768; ++Y)
        if (Rows[Y] >= 40) B.Top = std::min(B.Top, Y), B.Bottom = std::max(B.Bottom, Y + 1);
    for (int Col = 0; Col < 1024; ++Col)
        if (Cols[Col] >= 40) B.Left = std::min(B.Left, Col), B.Right = std::max(B.Right, Col + 1);
    return B.Empty() ? Rect{} : B;
}

class WaylandHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Input = XOpenDisplay(Server.DisplayName().c_str());
        ASSERT_NE(Input, nullptr);
        Compositor = std::make_unique<e2e::Weston>(Server.DisplayName());
        for (const std::string& Var : Compositor->ClientEnvironment())
            setenv(Var.substr(0, Var.find('=')).c_str(), Var.substr(Var.find('=') + 1).c_str(), 1);
        Host.Open();
        Board = Host.CreateWindow({{0, 0, 300, 224}, "Board", {}, {}});
        Board->Show();
        Paint();
        ASSERT_TRUE(Until([&] { return AreaOf(Input, Face).Right - AreaOf(Input, Face).Left == 300; }))
            << "the window did not show";
        Shown = AreaOf(Input, Face);
        // weston takes XTEST's pointer once the pointer has come into its window from outside.
        e2e::MoveTo(Input, 1100, 900);
        e2e::MoveTo(Input, 5, 5);
    }
    void TearDown() override
    {
        Board.reset();
        // The title bar and the box measure text through the process's one engine, which the layer
        // would close at its end; without the layer, the test closes it.
        TFontEngine::Shutdown();
        if (Input) XCloseDisplay(Input);
    }

    void Paint()
    {
        TPoint Size = Board->ClientSize();
        TFrameBuffer F = Board->Frame({0, 0, Size.X, Size.Y});
        for (int Y = 0; Y < F.Height; ++Y)
            for (int X = 0; X < F.Width; ++X) F.Pixels[static_cast<std::ptrdiff_t>(Y) * F.Stride + X] = Face;
        TRect All{0, 0, Size.X, Size.Y};
        Board->Present({&All, 1});
    }
    // Runs the host as the loop does, without blocking, until Done or two seconds: the window is
    // painted whole, at its size then, once the events it asks that for are taken in.
    template <class F>
    bool Until(F Done)
    {
        for (int I = 0; I < 200; ++I) {
            THostEvent E;
            bool Exposed = false;
            while (Host.PollEvent(E)) {
                if (E.Kind == THostEventKind::Mouse) ++MouseEvents;
                Exposed |= E.Kind == THostEventKind::Exposed || E.Kind == THostEventKind::Resized;
            }
            if (Exposed) Paint();
            if (Done()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    void Click(int X, int Y)
    {
        e2e::MoveTo(Input, X - 3, Y - 3);
        Until([] { return false; });  // weston and the host have taken the move in
        e2e::MoveTo(Input, X, Y);
        e2e::Press(Input);
        e2e::Release(Input);
    }

    e2e::XServer Server;
    Display* Input = nullptr;
    std::unique_ptr<e2e::Weston> Compositor;
    TWaylandHost Host;
    std::unique_ptr<TWindow> Board;
    Rect Shown;
    int MouseEvents = 0;
};

TEST_F(WaylandHostTest, ErrorBoxTakesTheInputOfTheWindowBehindUntilItsButtonIsClicked)
{
    Host.ShowError("Board", "Invalid class typecast");
    Host.ShowError("Board", "a second error while the first is shown");  // told on stderr only
    Rect Box;
    ASSERT_TRUE(Until([&] {
        Box = AreaOf(Input, BoxWhite);
        return Box.Right - Box.Left >= 230 && Box.Bottom - Box.Top >= 80;
    })) << "no box showed";
    XImage* X =
        XGetImage(Input, DefaultRootWindow(Input), Box.Left, Box.Top, static_cast<unsigned>(Box.Right - Box.Left),
                  static_cast<unsigned>(Box.Bottom - Box.Top), AllPlanes, ZPixmap);
    int Ink = 0;
    for (int Y = 16; Y < 30; ++Y)
        for (int Col = 16; Col < Box.Right - Box.Left - 16; ++Col) Ink += (XGetPixel(X, Col, Y) & 0xFFFFFF) == 0;
    XDestroyImage(X);
    EXPECT_GT(Ink, 30) << "no message in the box";

    // The window behind takes no clicks while the box is up: one beside the box, on the window.
    const int BesideX = Shown.Left + 10 < Box.Left ? Shown.Left + 5 : Shown.Right - 5;
    MouseEvents = 0;
    Click(BesideX, Shown.Bottom - 5);
    Until([] { return false; });
    EXPECT_EQ(MouseEvents, 0) << "a click reached the window behind the box";

    // OK is centred at the bottom: 80 x 26 with a 16 pixel margin.
    Click((Box.Left + Box.Right) / 2, Box.Bottom - 16 - 13);
    EXPECT_TRUE(Until([&] { return AreaOf(Input, BoxWhite).Empty(); })) << "the box stayed after OK was clicked";

    MouseEvents = 0;
    Click(Shown.Left + 40, Shown.Top + 40);
    EXPECT_TRUE(Until([&] { return MouseEvents > 0; })) << "the window takes no input after the box is gone";
}

// Drawing reads no events: a configure that comes while the compositor holds both buffers waits for
// the loop, which has the board painted at the new size before it is shown.
TEST_F(WaylandHostTest, AConfigureThatComesWhileTheCompositorHoldsBothBuffersWaitsForTheLoop)
{
    auto& Window = static_cast<TWaylandWindow&>(*Board);
    const TPoint Was = Board->ClientSize();
    // Once what the compositor sent is taken in, it holds the buffer shown and no other.
    int Rounds = 0;
    Until([&] { return ++Rounds == 30; });
    // The other buffer goes to the compositor, which lets go of the first only once it has that.
    Paint();
    wl_display_flush(Host.Display());
    Window.ToggleMaximised();
    wl_display_flush(Host.Display());
    std::this_thread::sleep_for(300ms);  // weston lets go of the first buffer and asks for the new size
    Paint();
    EXPECT_TRUE(Board->ClientSize() == Was) << "a paint took in the compositor's configure: the client is now "
                                            << Board->ClientSize().X << " x " << Board->ClientSize().Y;
    Rect Face{};
    EXPECT_TRUE(Until([&] {
        Face = AreaOf(Input, ::Face);
        return Face.Left == 0 && Face.Top == 24 && Face.Right == 1024 && Face.Bottom == 768;
    })) << "the maximised window does not show the board whole: its face spans ("
        << Face.Left << ", " << Face.Top << ") to (" << Face.Right << ", " << Face.Bottom << ")";
}

// Each buffer, when it is given to the compositor again, holds what was painted while the other was
// shown. weston draws again from the buffer shown what the pointer leaves: a mark missing from that
// buffer goes from the screen where the pointer passed over it.
TEST_F(WaylandHostTest, EachBufferGivenAgainHoldsWhatWasPaintedWhileTheOtherWasShown)
{
    constexpr std::uint32_t First = 0xCC2222, Second = 0x22AA44;
    auto Mark = [&](const TRect& R, std::uint32_t Colour) {
        TFrameBuffer F = Board->Frame(R);
        for (int Y = R.Top; Y < R.Bottom; ++Y)
            for (int X = R.Left; X < R.Right; ++X) F.Pixels[static_cast<std::ptrdiff_t>(Y) * F.Stride + X] = Colour;
        Board->Present({&R, 1});
    };
    auto Settle = [&] {
        int Rounds = 0;
        Until([&] { return ++Rounds == 20; });
    };
    auto Count = [&](const TRect& R, std::uint32_t Colour) {
        XImage* X = XGetImage(Input, DefaultRootWindow(Input), Shown.Left + R.Left, Shown.Top + R.Top,
                              static_cast<unsigned>(R.Width()), static_cast<unsigned>(R.Height()), AllPlanes, ZPixmap);
        int N = 0;
        for (int Y = 0; Y < R.Height(); ++Y)
            for (int Col = 0; Col < R.Width(); ++Col) N += (XGetPixel(X, Col, Y) & 0xFFFFFF) == Colour;
        XDestroyImage(X);
        return N;
    };
    const TRect FirstMark{40, 40, 80, 80}, SecondMark{160, 40, 200, 80};
    Settle();
    Mark(FirstMark, First);  // into the buffer not shown
    Settle();
    Mark(SecondMark, Second);  // into the one shown before, which has not had the first mark
    Settle();
    ASSERT_EQ(Count(SecondMark, Second), 40 * 40) << "the second mark did not show";
    for (int Step = 0; Step <= 8; ++Step) {
        e2e::MoveTo(Input, Shown.Left + FirstMark.Left + Step * 5, Shown.Top + FirstMark.Top + Step * 5);
        Settle();
    }
    e2e::MoveTo(Input, 5, 5);
    Settle();
    EXPECT_EQ(Count(FirstMark, First), 40 * 40) << "the buffer shown now lacks the mark painted before it";
    EXPECT_EQ(Count(SecondMark, Second), 40 * 40);
}

}  // namespace
