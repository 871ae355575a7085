// The Xlib host on its own, under a private Xvfb: what it makes of the server's events and what it
// shows, driven through XTEST from a second connection as a user's mouse would be.
#include <gtest/gtest.h>
// Xlib after gtest, whose headers its None macro breaks.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <vector>

#include "Pointer.h"
#include "XServer.h"
#include "XWindow.h"
#include "platform/x11/X11Host.h"
#include "platform/x11/X11Window.h"

namespace {

using namespace std::chrono_literals;

constexpr TRect Outer{100, 80, 400, 280};  // 300 x 200 at (100, 80): no window manager, so no frame

class X11HostTest : public ::testing::Test {
protected:
    virtual bool SharedFrames() const { return true; }

    void SetUp() override
    {
        setenv("DISPLAY", Server.DisplayName().c_str(), 1);
        Host = std::make_unique<TX11Host>(SharedFrames());
        Host->Open();
        Input = XOpenDisplay(Server.DisplayName().c_str());
        ASSERT_NE(Input, nullptr);
        ASSERT_TRUE(e2e::HasXTest(Input));
        Board = Host->CreateWindow({Outer, "Board", {}, {"boardtest", "org.example.BoardTest"}});
        Board->Show();
        auto Shown = Next();
        ASSERT_TRUE(Shown && Shown->Kind == THostEventKind::Exposed);
        while (Next(50ms)) {
        }
    }
    void TearDown() override
    {
        if (Input) XCloseDisplay(Input);
    }

    // The next event the host makes, reading the connection as its wait would, or nothing in time.
    std::optional<THostEvent> Next(std::chrono::milliseconds Timeout = 2000ms)
    {
        Display* D = Host->Connection();
        auto Deadline = std::chrono::steady_clock::now() + Timeout;
        for (;;) {
            THostEvent Event;
            if (Host->PollEvent(Event)) return Event;
            // As a wait does: send what is buffered, then take in what the server has sent.
            XFlush(D);
            if (XEventsQueued(D, QueuedAfterReading) > 0) continue;
            auto Left =
                std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
            if (Left.count() <= 0) return std::nullopt;
            pollfd P{ConnectionNumber(D), POLLIN, 0};
            poll(&P, 1, static_cast<int>(std::min<long>(Left.count(), 10)));
        }
    }
    std::optional<TMouseMessage> NextMouse(std::chrono::milliseconds Timeout = 2000ms)
    {
        while (auto E = Next(Timeout))
            if (E->Kind == THostEventKind::Mouse) return E->Mouse;
        return std::nullopt;
    }
    void Key(KeySym Sym, bool Down)
    {
        XTestFakeKeyEvent(Input, XKeysymToKeycode(Input, Sym), Down, CurrentTime);
        XSync(Input, False);
    }
    void At(int ClientX, int ClientY) { e2e::MoveTo(Input, Outer.Left + ClientX, Outer.Top + ClientY); }

    e2e::XServer Server;
    std::unique_ptr<TX11Host> Host;
    Display* Input = nullptr;
    std::unique_ptr<TWindow> Board;
};

struct TExpected {
    TMouseAction Action;
    TMouseButton Button;
    TShiftState Shift;
    int X, Y, WheelDelta;
};

void ExpectMessage(const std::optional<TMouseMessage>& Got, const TExpected& Want, const char* Step)
{
    ASSERT_TRUE(Got.has_value()) << Step << ": no mouse message";
    EXPECT_EQ(Got->Action, Want.Action) << Step;
    if (Want.Action == maDown || Want.Action == maUp) {
        EXPECT_EQ(Got->Button, Want.Button) << Step;
    }
    EXPECT_TRUE(Got->Shift == Want.Shift) << Step;
    EXPECT_EQ(Got->X, Want.X) << Step;
    EXPECT_EQ(Got->Y, Want.Y) << Step;
    EXPECT_EQ(Got->WheelDelta, Want.WheelDelta) << Step;
}

TEST_F(X11HostTest, PointerEventsBecomeMessagesWithTheButtonsAndKeysHeld)
{
    At(20, 30);
    ASSERT_TRUE(NextMouse());  // the move there
    e2e::Press(Input, 1);
    ExpectMessage(NextMouse(), {maDown, mbLeft, {ssLeft}, 20, 30, 0}, "left press");
    At(25, 36);
    ExpectMessage(NextMouse(), {maMove, mbLeft, {ssLeft}, 25, 36, 0}, "move with the left button held");
    // Let go outside the window: the press's grab still brings the release here, in client pixels.
    e2e::MoveTo(Input, 10, 10);
    ExpectMessage(NextMouse(), {maMove, mbLeft, {ssLeft}, 10 - Outer.Left, 10 - Outer.Top, 0}, "move outside");
    e2e::Release(Input, 1);
    ExpectMessage(NextMouse(), {maUp, mbLeft, {}, 10 - Outer.Left, 10 - Outer.Top, 0}, "release outside");

    At(40, 50);
    ASSERT_TRUE(NextMouse());
    e2e::Press(Input, 3);
    ExpectMessage(NextMouse(), {maDown, mbRight, {ssRight}, 40, 50, 0}, "right press");
    e2e::Release(Input, 3);
    ExpectMessage(NextMouse(), {maUp, mbRight, {}, 40, 50, 0}, "right release");

    // The sideways wheel is reported as such, with no Shift of the host's making: the form decides.
    struct {
        unsigned Button;
        bool WithShift;
        TShiftState Shift;
        int Delta;
        bool Horizontal;
    } const Wheels[] = {
        {4, false, {}, 1, false},      {5, false, {}, -1, false},      {6, false, {}, -1, true},
        {7, false, {}, 1, true},       {4, true, {ssShift}, 1, false}, {5, true, {ssShift}, -1, false},
        {7, true, {ssShift}, 1, true},
    };
    for (const auto& W : Wheels) {
        if (W.WithShift) Key(XK_Shift_L, true);
        e2e::Press(Input, W.Button);
        e2e::Release(Input, W.Button);
        if (W.WithShift) Key(XK_Shift_L, false);
        std::string Step = "wheel button " + std::to_string(W.Button) + (W.WithShift ? " with Shift" : "");
        auto Got = NextMouse();
        ExpectMessage(Got, {maWheel, mbLeft, W.Shift, 40, 50, W.Delta}, Step.c_str());
        if (Got) {
            EXPECT_EQ(Got->Horizontal, W.Horizontal) << Step;
        }
    }
    EXPECT_FALSE(Next(100ms)) << "a wheel's release makes no message";
}

// What a handler's loop over the application's messages relies on: a poll alone takes in what
// the server has sent since, while asking among what was received reads nothing new.
TEST_F(X11HostTest, PollTakesInNewEventsAndPollReceivedDoesNot)
{
    At(30, 30);
    e2e::Press(Input, 1);
    THostEvent Event;
    for (int I = 0; I < 50; ++I) ASSERT_FALSE(Host->PollReceivedEvent(Event)) << "an event read without a wait";
    bool Got = false;
    for (int I = 0; I < 200 && !Got; ++I) {
        Got = Host->PollEvent(Event) && Event.Kind == THostEventKind::Mouse && Event.Mouse.Action == maDown;
        if (!Got) usleep(10000);
    }
    EXPECT_TRUE(Got) << "polling never took in the press";
    e2e::Release(Input, 1);
}

TEST_F(X11HostTest, SecondQuickPressInPlaceIsADoubleClickAndTheThirdIsNot)
{
    At(60, 60);
    ASSERT_TRUE(NextMouse());
    std::vector<bool> Doubles;
    auto Click = [&] {
        e2e::Press(Input, 1);
        auto Down = NextMouse();
        e2e::Release(Input, 1);
        NextMouse();
        Doubles.push_back(Down && Down->Shift.Contains(ssDouble));
    };
    Click(), Click(), Click(), Click();
    At(70, 60);  // too far from the last press to pair with it
    NextMouse();
    Click();
    EXPECT_EQ(Doubles, (std::vector<bool>{false, true, false, true, false}));
}

// The same frames whether they are shared with the server or copied to it.
class X11HostPlainFramesTest : public X11HostTest {
protected:
    bool SharedFrames() const override { return false; }
};

void ExpectPresentShowsThePaintedRectanglesAndNothingElse(TX11Host& Host, Display* Input, TWindow& Board, bool Shared)
{
    const TRect All{0, 0, Outer.Width(), Outer.Height()};
    TFrameBuffer Frame = Board.Frame(All);
    ASSERT_EQ(Frame.Width, Outer.Width());
    ASSERT_EQ(Frame.Height, Outer.Height());
    auto& W = static_cast<TX11Window&>(Board);
    EXPECT_EQ(W.FrameShared(), Shared);
    auto Paint = [&Frame](int X, int Y, std::uint32_t Pixel) {
        ASSERT_TRUE(X >= Frame.Origin.X && X < Frame.Origin.X + Frame.Width && Y >= Frame.Origin.Y &&
                    Y < Frame.Origin.Y + Frame.Height);
        Frame.Pixels[(Y - Frame.Origin.Y) * Frame.Stride + X - Frame.Origin.X] = Pixel;
    };
    // Twice: the second paint of a shared frame must wait for the server to have read the first.
    for (std::uint32_t Ink : {0x00123456u, 0x00654321u}) {
        Frame = Board.Frame(All);
        for (int Y = 0; Y < Frame.Height; ++Y)
            for (int X = 0; X < Frame.Width; ++X) Paint(X, Y, 0x00F0F0F0);
        Board.Present({&All, 1});
        // A paint of part of the window, laid out as the part alone, lands where the part is.
        Frame = Board.Frame({30, 10, 101, 101});
        for (int Y = 10; Y < 20; ++Y)
            for (int X = 30; X < 50; ++X) Paint(X, Y, Ink);
        Paint(100, 100, 0x00FF0000);                                                       // painted, not presented
        const TRect Parts[] = {{30, 10, 40, 20}, {40, 10, 50, 20}, {600, 600, 700, 700}};  // the last is outside
        Board.Present(Parts);
        XSync(Host.Connection(), False);  // the server has done the puts before the other connection looks

        XImage* Shot = XGetImage(Input, W.Handle(), 0, 0, static_cast<unsigned>(All.Width()),
                                 static_cast<unsigned>(All.Height()), AllPlanes, ZPixmap);
        ASSERT_NE(Shot, nullptr);
        EXPECT_EQ(XGetPixel(Shot, 30, 10) & 0xFFFFFF, Ink);
        EXPECT_EQ(XGetPixel(Shot, 49, 19) & 0xFFFFFF, Ink);
        EXPECT_EQ(XGetPixel(Shot, 50, 19) & 0xFFFFFF, 0xF0F0F0u);
        EXPECT_EQ(XGetPixel(Shot, 100, 100) & 0xFFFFFF, 0xF0F0F0u);
        XDestroyImage(Shot);
    }
}

TEST_F(X11HostTest, PresentShowsThePaintedRectanglesAndNothingElse)
{
    ExpectPresentShowsThePaintedRectanglesAndNothingElse(*Host, Input, *Board, true);
}

TEST_F(X11HostPlainFramesTest, PresentShowsThePaintedRectanglesAndNothingElse)
{
    ExpectPresentShowsThePaintedRectanglesAndNothingElse(*Host, Input, *Board, false);
}

TEST_F(X11HostTest, WindowTellsItsCaptionClassAndOwnerAndAsksToBeToldOfAClose)
{
    auto* W = static_cast<TX11Window*>(Board.get());
    // UTF-8 in: as it is for _NET_WM_NAME, Latin-1 for WM_NAME, '?' for what Latin-1 lacks.
    Board->SetCaption("\u0411\u043E\u0440\u0434 \u00E9t\u00E9");
    XSync(Host->Connection(), False);
    EXPECT_EQ(e2e::WindowTitle(Input, W->Handle(), true), "\u0411\u043E\u0440\u0434 \u00E9t\u00E9");
    EXPECT_EQ(e2e::WindowTitle(Input, W->Handle(), false), "???? \xE9t\xE9");
    XClassHint Class{};
    ASSERT_TRUE(XGetClassHint(Input, W->Handle(), &Class));
    EXPECT_STREQ(Class.res_class, "boardtest");  // the identity the window was made with
    XFree(Class.res_name), XFree(Class.res_class);
    EXPECT_EQ(e2e::Property32(Input, W->Handle(), "_NET_WM_PID", XA_CARDINAL),
              (std::vector<unsigned long>{static_cast<unsigned long>(getpid())}));

    XEvent Close{};
    Close.xclient.type = ClientMessage;
    Close.xclient.window = W->Handle();
    Close.xclient.message_type = XInternAtom(Input, "WM_PROTOCOLS", False);
    Close.xclient.format = 32;
    Close.xclient.data.l[0] = static_cast<long>(XInternAtom(Input, "WM_DELETE_WINDOW", False));
    XSendEvent(Input, W->Handle(), False, NoEventMask, &Close);
    XSync(Input, False);
    auto Got = Next();
    ASSERT_TRUE(Got);
    EXPECT_EQ(Got->Kind, THostEventKind::CloseRequested);
}

// Every image the layer decoded goes to the desktop, which picks the size it shows.
TEST_F(X11HostTest, IconPropertyHoldsEveryImageGiven)
{
    const TIconImage Icons[] = {{2, 1, {0xFF112233, 0x00000000}}, {1, 2, {0x80FFFFFF, 0xFF000000}}};
    auto Iconed = Host->CreateWindow({Outer, "Iconed", Icons});
    XSync(Host->Connection(), False);
    EXPECT_EQ(e2e::Property32(Input, static_cast<TX11Window*>(Iconed.get())->Handle(), "_NET_WM_ICON", XA_CARDINAL),
              (std::vector<unsigned long>{2, 1, 0xFF112233, 0, 1, 2, 0x80FFFFFF, 0xFF000000}));
}

// A window manager says how thick its frame is; the client shrinks so that the outer size is the form's.
TEST_F(X11HostTest, FrameExtentsShrinkTheClientToKeepTheOuterSize)
{
    auto* W = static_cast<TX11Window*>(Board.get());
    long Extents[4] = {2, 3, 20, 4};  // left, right, top, bottom
    XChangeProperty(Input, W->Handle(), XInternAtom(Input, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(Extents), 4);
    XSync(Input, False);
    std::optional<THostEvent> Got;
    while ((Got = Next()) && Got->Kind != THostEventKind::Resized) {
    }
    ASSERT_TRUE(Got) << "no resize after the frame became known";
    EXPECT_EQ(Got->Area, (TRect{0, 0, Outer.Width() - 5, Outer.Height() - 24}));
    EXPECT_EQ(Board->ClientSize(), (TPoint{Outer.Width() - 5, Outer.Height() - 24}));
}

TEST_F(X11HostTest, ErrorBoxIsModalOverTheWindowUntilItsButtonIsClicked)
{
    auto* W = static_cast<TX11Window*>(Board.get());
    Host->ShowError("Board \u0411", "Invalid class typecast");
    Host->ShowError("Board", "a second error while the first is shown");  // told on stderr only
    XSync(Host->Connection(), False);
    Window Box = Host->MessageBoxHandle();
    ASSERT_NE(Box, None);
    e2e::Geometry G;
    for (int I = 0; I < 100 && !e2e::IsMapped(Input, Box); ++I) Next(20ms);
    ASSERT_TRUE(e2e::IsMapped(Input, Box));
    G = e2e::RootGeometry(Input, Box);
    EXPECT_EQ(e2e::WindowTitle(Input, Box, true), "Board \u0411");
    EXPECT_EQ(e2e::WindowTitle(Input, Box, false), "Board ?");
    Window Owner = None;
    ASSERT_TRUE(XGetTransientForHint(Input, Box, &Owner));
    EXPECT_EQ(Owner, W->Handle());

    // The window behind takes no clicks while the box is up.
    At(20, 20);
    e2e::Press(Input, 1);
    e2e::Release(Input, 1);
    EXPECT_FALSE(NextMouse(300ms)) << "a click reached the window behind the box";

    // OK is centred at the bottom: 80 x 26 with a 16 pixel margin.
    e2e::MoveTo(Input, G.X + static_cast<int>(G.Width) / 2, G.Y + static_cast<int>(G.Height) - 16 - 13);
    e2e::Press(Input, 1);
    e2e::Release(Input, 1);
    for (int I = 0; I < 100 && Host->MessageBoxHandle() != None; ++I) Next(20ms);
    EXPECT_EQ(Host->MessageBoxHandle(), None) << "the box stayed after its button was clicked";

    At(22, 22);
    auto After = NextMouse();
    ASSERT_TRUE(After) << "the window takes no input after the box is gone";
    EXPECT_EQ(After->Action, maMove);
}

}  // namespace
