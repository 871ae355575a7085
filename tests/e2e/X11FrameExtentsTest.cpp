// The Xlib host's wait for a window manager's frame, under a private Xvfb and a small manager of the
// test's own that frames the windows shown to it as told: at once or late, telling its frame or not.
#include <gtest/gtest.h>
// Xlib after gtest, whose headers its None macro breaks.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "XServer.h"
#include "platform/x11/X11Host.h"
#include "platform/x11/X11Window.h"

namespace {

using namespace std::chrono_literals;

constexpr TRect Outer{100, 80, 400, 280};   // 300 x 200 at (100, 80)
constexpr long Extents[4] = {2, 3, 20, 4};  // left, right, top, bottom

struct TManagerBehaviour {
    const char* Name;
    // Whether it is running: one that has ended leaves its word on the root behind.
    bool Running;
    // How long it takes to begin framing each window shown to it, as a busy manager does.
    std::chrono::milliseconds BeginsAfter;
    // How many of the four values of _NET_FRAME_EXTENTS it sets on what it frames, as it lists it
    // does: 0 when it sets none.
    int TellsValues;
};

// Lists the frame extents and holds the root's redirect, as KWin does, and never answers
// _NET_REQUEST_FRAME_EXTENTS. Runs in a process of its own until killed; says on Ready once it is
// in place.
[[noreturn]] void RunManager(const std::string& DisplayName, const TManagerBehaviour& Behaviour, int Ready)
{
    Display* M = XOpenDisplay(DisplayName.c_str());
    if (!M) _exit(2);
    Window Root = DefaultRootWindow(M);
    if (Behaviour.Running) XSelectInput(M, Root, SubstructureRedirectMask | SubstructureNotifyMask);
    Window Check = XCreateSimpleWindow(M, Root, -10, -10, 1, 1, 0, 0, 0);
    XChangeProperty(M, Root, XInternAtom(M, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&Check), 1);
    XChangeProperty(M, Check, XInternAtom(M, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&Check), 1);
    Atom Supported[] = {XInternAtom(M, "_NET_FRAME_EXTENTS", False), XInternAtom(M, "_NET_WM_STATE", False)};
    XChangeProperty(M, Root, XInternAtom(M, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(Supported), 2);
    XSync(M, False);
    if (!Behaviour.Running) XCloseDisplay(M);
    if (write(Ready, "r", 1) != 1) _exit(2);
    close(Ready);
    if (!Behaviour.Running) pause();
    for (;;) {
        XEvent E;
        XNextEvent(M, &E);
        if (E.type == ConfigureRequest) {
            XWindowChanges Changes{E.xconfigurerequest.x,
                                   E.xconfigurerequest.y,
                                   E.xconfigurerequest.width,
                                   E.xconfigurerequest.height,
                                   E.xconfigurerequest.border_width,
                                   E.xconfigurerequest.above,
                                   E.xconfigurerequest.detail};
            XConfigureWindow(M, E.xconfigurerequest.window, static_cast<unsigned>(E.xconfigurerequest.value_mask),
                             &Changes);
        } else if (E.type == MapRequest) {
            Window W = E.xmaprequest.window;
            std::this_thread::sleep_for(Behaviour.BeginsAfter);
            XWindowAttributes A{};
            if (!XGetWindowAttributes(M, W, &A)) continue;  // gone while the manager was busy
            Window Frame = XCreateSimpleWindow(M, Root, A.x, A.y, static_cast<unsigned>(A.width + 5),
                                               static_cast<unsigned>(A.height + 24), 0, 0, 0);
            XReparentWindow(M, W, Frame, 2, 20);
            if (Behaviour.TellsValues > 0)
                XChangeProperty(M, W, XInternAtom(M, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(Extents), Behaviour.TellsValues);
            XWMHints* Hints = XGetWMHints(M, W);
            bool Iconic = Hints && (Hints->flags & StateHint) && Hints->initial_state == IconicState;
            if (Hints) XFree(Hints);
            long State[2] = {Iconic ? IconicState : NormalState, static_cast<long>(None)};
            Atom WmState = XInternAtom(M, "WM_STATE", False);
            XChangeProperty(M, W, WmState, WmState, 32, PropModeReplace, reinterpret_cast<unsigned char*>(State), 2);
            if (!Iconic) XMapWindow(M, W), XMapWindow(M, Frame);
        }
        XSync(M, False);
    }
}

class X11FrameExtentsTest : public ::testing::TestWithParam<TManagerBehaviour> {
protected:
    void SetUp() override
    {
        int Pipe[2];
        ASSERT_EQ(pipe(Pipe), 0);
        Manager = fork();
        ASSERT_GE(Manager, 0);
        if (Manager == 0) {
            close(Pipe[0]);
            RunManager(Server.DisplayName(), GetParam(), Pipe[1]);
        }
        close(Pipe[1]);
        char Byte = 0;
        ASSERT_EQ(read(Pipe[0], &Byte, 1), 1) << "the test's manager did not start";
        close(Pipe[0]);
        setenv("DISPLAY", Server.DisplayName().c_str(), 1);
        Host = std::make_unique<TX11Host>(true);
        Host->Open();
    }
    void TearDown() override
    {
        Board.reset();
        Host.reset();
        if (Manager > 0) {
            kill(Manager, SIGKILL);
            waitpid(Manager, nullptr, 0);
        }
    }

    e2e::XServer Server;
    pid_t Manager = -1;
    std::unique_ptr<TX11Host> Host;
    std::unique_ptr<TWindow> Board;
};

const TManagerBehaviour Behaviours[] = {
    {"Prompt", true, 0ms, 4},
    // Later than a short grace after the round trip: only waiting until it begins gets its frame.
    {"SlowToBegin", true, 600ms, 4},
    {"FramesWithoutTelling", true, 0ms, 0},
    {"TellsTooFewValues", true, 0ms, 2},
    {"Ended", false, 0ms, 4},
};

// The client is fitted to the frame before it is first shown, however late the manager is to begin,
// and nothing of the program's shows meanwhile. Without a frame told in full, the client is the
// form's size, to be fitted if the manager tells later.
TEST_P(X11FrameExtentsTest, ClientIsFittedToTheFrameBeforeItShows)
{
    // What the server maps at the top level, seen from a connection of the test's own.
    Display* Watch = XOpenDisplay(Server.DisplayName().c_str());
    ASSERT_NE(Watch, nullptr);
    XSelectInput(Watch, DefaultRootWindow(Watch), SubstructureNotifyMask);
    XSync(Watch, False);
    Board = Host->CreateWindow({Outer, "Board", {}, {"boardtest", "org.example.BoardTest"}});
    XSync(Host->Connection(), False);
    XSync(Watch, False);  // after every event of what the program did, which the server sent first
    int Mapped = 0;
    while (XPending(Watch)) {
        XEvent E;
        XNextEvent(Watch, &E);
        Mapped += E.type == MapNotify;
    }
    XCloseDisplay(Watch);
    EXPECT_EQ(Mapped, 0) << "a window was shown while the program waited for its frame";

    const bool Told = GetParam().Running && GetParam().TellsValues == 4;
    TPoint Want = Told ? TPoint{Outer.Width() - static_cast<int>(Extents[0] + Extents[1]),
                                Outer.Height() - static_cast<int>(Extents[2] + Extents[3])}
                       : TPoint{Outer.Width(), Outer.Height()};
    EXPECT_EQ(Board->ClientSize(), Want);
    Window W = static_cast<TX11Window*>(Board.get())->Handle();
    XWindowAttributes A{};
    ASSERT_TRUE(XGetWindowAttributes(Host->Connection(), W, &A));
    EXPECT_EQ(A.map_state, IsUnmapped) << "the window was shown before it was fitted";
    // What the manager is told to make of it: the fitted size, at the form's place. Its own size
    // follows once the manager has answered the resize, which a manager may redirect.
    XSizeHints Hints{};
    long Supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(Host->Connection(), W, &Hints, &Supplied));
    EXPECT_EQ(Hints.width, Want.X);
    EXPECT_EQ(Hints.height, Want.Y);
    EXPECT_EQ(Hints.x, Outer.Left);
    EXPECT_EQ(Hints.y, Outer.Top);
}

INSTANTIATE_TEST_SUITE_P(Managers, X11FrameExtentsTest, ::testing::ValuesIn(Behaviours),
                         [](const ::testing::TestParamInfo<TManagerBehaviour>& Info) { return Info.param.Name; });

}  // namespace
