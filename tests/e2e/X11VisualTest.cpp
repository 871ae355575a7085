// How the Xlib host shows the layer's pixels on the visuals servers have: the choice among a
// screen's visuals, the conversion to a visual's pixels, and the host itself on screens of other
// depths, and what it does when a window manager offers to tell its frame but never does.
#include <gtest/gtest.h>
// Xlib after gtest, whose headers its None macro breaks.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "ImageChecks.h"
#include "Pointer.h"
#include "Screenshot.h"
#include "XServer.h"
#include "XWindow.h"
#include "platform/x11/X11Host.h"
#include "platform/x11/X11PixelFormat.h"
#include "platform/x11/X11Visual.h"
#include "platform/x11/X11Window.h"

namespace {

using namespace std::chrono_literals;

// A channel's value as a display shows it: the field scaled back to 0..255.
unsigned Shown(unsigned long Pixel, unsigned long Mask)
{
    int Shift = 0;
    while (!(Mask >> Shift & 1)) ++Shift;
    unsigned long Largest = Mask >> Shift;
    return static_cast<unsigned>(((Pixel & Mask) >> Shift) * 255 / Largest);
}

TEST(X11PixelFormatTest, EveryChannelValueShowsAsTheNearestTheMaskHolds)
{
    const struct {
        const char* Name;
        unsigned long Red, Green, Blue;
        int Depth;
    } Layouts[] = {
        {"565", 0xF800, 0x7E0, 0x1F, 16},
        {"555", 0x7C00, 0x3E0, 0x1F, 15},
        {"10-bit RGB", 0x3FF00000, 0xFFC00, 0x3FF, 30},
        {"10-bit BGR", 0x3FF, 0xFFC00, 0x3FF00000, 30},
        {"8-bit BGR", 0xFF, 0xFF00, 0xFF0000, 24},
        {"8-bit with alpha", 0xFF0000, 0xFF00, 0xFF, 32},
    };
    for (const auto& L : Layouts) {
        TX11PixelFormat F = TX11PixelFormat::FromMasks(L.Red, L.Green, L.Blue, L.Depth, L.Depth > 16 ? 32 : 16);
        EXPECT_FALSE(F.Identity()) << L.Name;
        const unsigned long Alpha = (L.Depth >= 32 ? 0xFFFFFFFFul : (1ul << L.Depth) - 1) & ~(L.Red | L.Green | L.Blue);
        EXPECT_EQ(F.Pixel(0xFFFFFF), L.Red | L.Green | L.Blue | Alpha) << L.Name << ": white";
        EXPECT_EQ(F.Pixel(0x000000), Alpha) << L.Name << ": black";
        for (unsigned V = 0; V < 256; ++V) {
            // Half a step of the narrowest channel, the most the nearest value can be off.
            const struct {
                std::uint32_t Rgb;
                unsigned long Mask;
            } Channels[] = {{V << 16, L.Red}, {V << 8, L.Green}, {V, L.Blue}};
            for (const auto& C : Channels) {
                unsigned long P = F.Pixel(C.Rgb);
                unsigned long Largest = C.Mask;
                while (!(Largest & 1)) Largest >>= 1;
                const int Slack = static_cast<int>(255 / Largest / 2) + 1;
                ASSERT_LE(std::abs(static_cast<int>(Shown(P, C.Mask)) - static_cast<int>(V)), Slack)
                    << L.Name << ": value " << V;
                ASSERT_EQ(P & ~(C.Mask | Alpha), 0u) << L.Name << ": value " << V << " leaks into another channel";
            }
        }
    }
    EXPECT_TRUE(TX11PixelFormat::FromMasks(0xFF0000, 0xFF00, 0xFF, 24, 32).Identity());
    EXPECT_FALSE(TX11PixelFormat::FromMasks(0xFF0000, 0xFF00, 0xFF, 24, 24).Identity()) << "packed 24-bit pixels";
}

TEST(X11PixelFormatTest, PaletteShowsTheNearestCellAndTheExactColourAsItsOwn)
{
    // Two steps a channel: eight cells, red slowest.
    TX11PixelFormat F = TX11PixelFormat::FromCube(2, {10, 11, 12, 13, 14, 15, 16, 17}, 0xF0F0F0, 99);
    EXPECT_FALSE(F.Identity());
    EXPECT_EQ(F.Pixel(0x000000), 10u);
    EXPECT_EQ(F.Pixel(0xFFFFFF), 17u);
    EXPECT_EQ(F.Pixel(0xFF0000), 14u);
    EXPECT_EQ(F.Pixel(0x0000FF), 11u);
    EXPECT_EQ(F.Pixel(0x7F8081), 13u) << "each channel to its nearest step";
    EXPECT_EQ(F.Pixel(0xF0F0F0), 99u);
    EXPECT_EQ(F.Pixel(0xF0F0F1), 17u);
}

// An image of the server's making for any pixel size and byte order, its memory the test's.
struct TestImage {
    XImage Image{};
    std::vector<char> Data;
    TestImage(int Width, int Height, int Depth, int Bits, int ByteOrder)
    {
        Image.width = Width, Image.height = Height, Image.format = ZPixmap, Image.depth = Depth;
        Image.bits_per_pixel = Bits, Image.byte_order = ByteOrder, Image.bitmap_unit = 32;
        Image.bitmap_bit_order = MSBFirst, Image.bitmap_pad = 32;
        Image.bytes_per_line = (Width * Bits + 31) / 32 * 4;
        Data.assign(static_cast<std::size_t>(Image.bytes_per_line) * Height, 0);
        Image.data = Data.data();
        XInitImage(&Image);
    }
};

TEST(X11PixelFormatTest, ConvertWritesTheRectangleInTheImagesFormatAndNothingElse)
{
    const std::uint32_t Source[4 * 3] = {0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 0x666666,
                                         0x777777, 0x888888, 0x999999, 0xAAAAAA, 0xBBBBBB, 0xCCCCCC};
    TX11PixelFormat F = TX11PixelFormat::FromMasks(0xF800, 0x7E0, 0x1F, 16, 16);
    for (int Order : {LSBFirst, MSBFirst}) {
        TestImage T(4, 3, 16, 16, Order);
        F.Convert(Source, 4, T.Image, {1, 1, 3, 2});
        for (int Y = 0; Y < 3; ++Y)
            for (int X = 0; X < 4; ++X) {
                bool Inside = X >= 1 && X < 3 && Y == 1;
                EXPECT_EQ(XGetPixel(&T.Image, X, Y), Inside ? F.Pixel(Source[Y * 4 + X]) : 0u)
                    << "at " << X << "," << Y << (Order == LSBFirst ? " LSB first" : " MSB first");
            }
    }
    TX11PixelFormat Cube = TX11PixelFormat::FromCube(2, {0, 1, 2, 3, 4, 5, 6, 7}, 0xF0F0F0, 8);
    TestImage T(4, 3, 8, 8, LSBFirst);
    Cube.Convert(Source, 4, T.Image, {0, 0, 4, 3});
    EXPECT_EQ(XGetPixel(&T.Image, 0, 0), 0u);
    EXPECT_EQ(XGetPixel(&T.Image, 3, 2), 7u);
}

XVisualInfo Visual(VisualID Id, int Class, int Depth, unsigned long R = 0, unsigned long G = 0, unsigned long B = 0)
{
    XVisualInfo V{};
    V.visualid = Id, V.c_class = Class, V.depth = Depth, V.red_mask = R, V.green_mask = G, V.blue_mask = B;
    V.colormap_size = Depth >= 8 ? 256 : 1 << Depth;
    return V;
}

TEST(X11VisualChoiceTest, DefaultWhenItWillDoElseTrueColourElseAPaletteElseNothing)
{
    const XVisualInfo True16 = Visual(1, TrueColor, 16, 0xF800, 0x7E0, 0x1F),
                      True24 = Visual(2, TrueColor, 24, 0xFF0000, 0xFF00, 0xFF),
                      Argb32 = Visual(3, TrueColor, 32, 0xFF0000, 0xFF00, 0xFF),
                      Direct24 = Visual(4, DirectColor, 24, 0xFF0000, 0xFF00, 0xFF),
                      Pseudo8 = Visual(5, PseudoColor, 8), Gray8 = Visual(6, StaticGray, 8),
                      True8 = Visual(7, TrueColor, 8, 0xE0, 0x1C, 0x3), Mono = Visual(8, StaticGray, 1),
                      Static8 = Visual(9, StaticColor, 8);
    const struct {
        const char* Case;
        std::vector<XVisualInfo> Visuals;
        VisualID Default;
        VisualID Chosen;  // 0: none will do
    } Cases[] = {
        {"16-bit default", {True16, True24, Argb32}, 1, 1},
        {"direct-colour default", {Direct24, True24}, 4, 4},
        {"true colour beside a default palette", {Pseudo8, True24}, 5, 2},
        {"a default palette", {Pseudo8, True8, Direct24}, 5, 5},
        {"a fixed default palette", {Static8}, 9, 9},
        {"grey default, true colour with alpha", {Gray8, Argb32}, 6, 3},
        {"grey default, a palette not the default", {Gray8, Pseudo8}, 6, 0},
        {"monochrome", {Mono}, 8, 0},
    };
    for (const auto& C : Cases) {
        const XVisualInfo* Got = ChooseVisual(C.Visuals, C.Default);
        EXPECT_EQ(Got ? Got->visualid : 0, C.Chosen) << C.Case;
    }
}

// The host at other depths than 24: what is presented shows in the nearest colours the screen
// has, shared with the server or copied to it, and the error box is legible.
struct TScreen {
    const char* Name;
    e2e::XServerOptions Options;
    bool Shared;
    int Slack;  // how far a colour may be from its nearest on this screen
};

void PrintTo(const TScreen& S, std::ostream* Out) { *Out << S.Name; }

class X11HostDepthTest : public ::testing::TestWithParam<TScreen> {};

TEST_P(X11HostDepthTest, PresentedPixelsAndTheErrorBoxShowInTheScreensColours)
{
    e2e::XServer Server(GetParam().Options);
    setenv("DISPLAY", Server.DisplayName().c_str(), 1);
    TX11Host Host(GetParam().Shared);
    Host.Open();
    Display* Input = XOpenDisplay(Server.DisplayName().c_str());
    ASSERT_NE(Input, nullptr);
    const TRect Outer{100, 80, 400, 280};
    std::unique_ptr<TWindow> Board = Host.CreateWindow({Outer, "Board", {}});
    auto& W = static_cast<TX11Window&>(*Board);
    Board->Show();
    THostEvent Event;
    while (Host.WaitEvent(Event) && Event.Kind != THostEventKind::Exposed) {
    }

    const std::uint32_t Colours[] = {0xF0F0F0, 0x123456, 0xFF8000, 0x00FF7F, 0x000000, 0xFFFFFF};
    const TRect All{0, 0, Outer.Width(), Outer.Height()};
    TFrameBuffer Frame = Board->Frame(All);
    ASSERT_EQ(Frame.Origin, (TPoint{0, 0}));
    for (int Y = 0; Y < Frame.Height; ++Y)
        for (int X = 0; X < Frame.Width; ++X) Frame.Pixels[Y * Frame.Stride + X] = Colours[X / 50 % 6];
    Board->Present({&All, 1});
    XSync(Host.Connection(), False);
    e2e::Image Shot = e2e::Grab(Input, W.Handle());
    ASSERT_EQ(Shot.Width, Frame.Width);
    for (int I = 0; I < 6; ++I)
        EXPECT_TRUE(e2e::Near(Shot.At(I * 50 + 25, 100), Colours[I], GetParam().Slack))
            << std::hex << "0x" << Colours[I] << " shows as 0x" << Shot.At(I * 50 + 25, 100);
    if (GetParam().Options.Depth == 8) {
        EXPECT_EQ(Shot.At(25, 100), 0xF0F0F0u) << "the form's colour is not its own";
    }

    Host.ShowError("Board", "Invalid class typecast");
    Window Box = Host.MessageBoxHandle();
    ASSERT_NE(Box, None);
    bool Legible = false;
    for (int I = 0; I < 200 && !Legible; ++I) {
        while (Host.PollEvent(Event)) {
        }
        e2e::Image Text = e2e::Grab(Input, Box);
        Legible = !Text.Pixels.empty() && e2e::CountOf(Text, {0, 0, Text.Width, Text.Height}, 0xFFFFFF) > 0 &&
                  e2e::CountOf(Text, {0, 0, Text.Width, Text.Height}, 0x000000) > 50;
        if (!Legible) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(Legible) << "the error box shows no black text on white";
    XCloseDisplay(Input);
}

INSTANTIATE_TEST_SUITE_P(Screens, X11HostDepthTest,
                         ::testing::Values(TScreen{"Depth16", {.Depth = 16, .Extra = {}}, true, 5},
                                           TScreen{"Depth16Copied", {.Depth = 16, .Extra = {}}, false, 5},
                                           TScreen{"Depth30", {.Depth = 30, .Extra = {}}, true, 0},
                                           TScreen{"Depth8Palette", {.Depth = 8, .Extra = {}}, true, 32},
                                           TScreen{"Depth8Copied", {.Depth = 8, .Extra = {}}, false, 32},
                                           TScreen{"DirectColour16", {.Depth = 16, .Extra = {"-cc", "5"}}, true, 5}),
                         [](const ::testing::TestParamInfo<TScreen>& Info) { return Info.param.Name; });

// A manager that says it answers the request for its frame but never does, and one that says it
// sets the extents of what it frames but never frames: the window waits a moment, then keeps the
// outer size for its client, as it does without a manager. The second is shown a stand-in, iconic
// and off the taskbar, which is gone by the time the window is made.
struct TSilentManager {
    const char* Name;
    const char* Lists;
    bool ShownStandIn;
};

void PrintTo(const TSilentManager& M, std::ostream* Out) { *Out << M.Name; }

class X11FrameRequestTest : public ::testing::TestWithParam<TSilentManager> {};

TEST_P(X11FrameRequestTest, AManagerThatNeverAnswersCostsABoundedWaitAndTheWindowKeepsItsSize)
{
    e2e::XServer Server;
    Display* Manager = XOpenDisplay(Server.DisplayName().c_str());
    ASSERT_NE(Manager, nullptr);
    Window Root = DefaultRootWindow(Manager);
    Window Check = XCreateSimpleWindow(Manager, Root, 0, 0, 1, 1, 0, 0, 0);
    Atom Request = XInternAtom(Manager, "_NET_REQUEST_FRAME_EXTENTS", False);
    Atom Supported = XInternAtom(Manager, GetParam().Lists, False);
    XChangeProperty(Manager, Root, XInternAtom(Manager, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&Check), 1);
    XChangeProperty(Manager, Root, XInternAtom(Manager, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&Supported), 1);
    // As a manager does: what is mapped at the top level comes to it as a request.
    XSelectInput(Manager, Root, SubstructureNotifyMask | SubstructureRedirectMask);
    XSync(Manager, False);

    // What the manager is sent while the window is made, looked at as it comes, while the windows
    // it names still exist.
    struct {
        std::vector<Window> Asked, Shown, Destroyed;
        bool Hidden = false;
    } Seen;
    std::atomic<bool> Made{false};
    std::thread Watch([&] {
        auto Take = [&](const XEvent& E) {
            if (E.type == ClientMessage && E.xclient.message_type == Request) Seen.Asked.push_back(E.xclient.window);
            if (E.type == DestroyNotify) Seen.Destroyed.push_back(E.xdestroywindow.window);
            if (E.type != MapRequest) return;
            Window W = E.xmaprequest.window;
            Seen.Shown.push_back(W);
            XWMHints* Hints = XGetWMHints(Manager, W);
            std::vector<unsigned long> States = e2e::Property32(Manager, W, "_NET_WM_STATE", XA_ATOM);
            Seen.Hidden = Hints && (Hints->flags & StateHint) && Hints->initial_state == IconicState &&
                          std::ranges::count(States, XInternAtom(Manager, "_NET_WM_STATE_SKIP_TASKBAR", False)) == 1;
            if (Hints) XFree(Hints);
        };
        XEvent E;
        while (!Made) {
            pollfd Connection{ConnectionNumber(Manager), POLLIN, 0};
            poll(&Connection, 1, 10);
            while (XPending(Manager)) XNextEvent(Manager, &E), Take(E);
        }
        XSync(Manager, False);
        while (XPending(Manager)) XNextEvent(Manager, &E), Take(E);
    });

    setenv("DISPLAY", Server.DisplayName().c_str(), 1);
    TX11Host Host;
    Host.Open();
    const TRect Outer{100, 80, 400, 280};
    auto Start = std::chrono::steady_clock::now();
    std::unique_ptr<TWindow> Board = Host.CreateWindow({Outer, "Board", {}});
    auto Took = std::chrono::steady_clock::now() - Start;
    XSync(Host.Connection(), False);  // what the window buffered goes when it is shown or waits
    Made = true;
    Watch.join();
    EXPECT_LT(Took, 2s) << "the wait for the manager's answer is not bounded";
    EXPECT_EQ(Board->ClientSize(), (TPoint{Outer.Width(), Outer.Height()}));

    const Window Own = static_cast<TX11Window&>(*Board).Handle();
    EXPECT_EQ(Seen.Asked, std::vector<Window>{Own}) << "the window did not ask the manager for its frame";
    ASSERT_EQ(Seen.Shown.size(), GetParam().ShownStandIn ? 1u : 0u) << "the windows shown to the manager";
    if (GetParam().ShownStandIn) {
        EXPECT_NE(Seen.Shown[0], Own) << "the window itself was shown";
        EXPECT_TRUE(Seen.Hidden) << "the stand-in would show: it is not iconic and off the taskbar";
        EXPECT_EQ(std::ranges::count(Seen.Destroyed, Seen.Shown[0]), 1) << "the stand-in is left";
    }
    XCloseDisplay(Manager);
}

INSTANTIATE_TEST_SUITE_P(Managers, X11FrameRequestTest,
                         ::testing::Values(TSilentManager{"ListsTheRequest", "_NET_REQUEST_FRAME_EXTENTS", false},
                                           TSilentManager{"ListsFrameExtents", "_NET_FRAME_EXTENTS", true}),
                         [](const ::testing::TestParamInfo<TSilentManager>& Info) { return Info.param.Name; });

}  // namespace
