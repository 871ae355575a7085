// The program under a real window manager (openbox, with a configuration of the test's own): its
// frame is the form's size and place from the first moment it shows, and minimising, maximising
// and the manager's close behave as a user expects.
#include <gtest/gtest.h>
// Xlib after gtest, whose headers its None macro breaks.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "ImageChecks.h"
#include "Pointer.h"
#include "Process.h"
#include "Program.h"
#include "Screenshot.h"
#include "XServer.h"
#include "XWindow.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto Patience = std::chrono::milliseconds(10000 * SlowFactor);

// Only what the test relies on: new windows take the focus, Alt+F4 closes, no margins.
constexpr const char* OpenboxConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <desktops><number>1</number></desktops>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>
  <mouse></mouse>
</openbox_config>
)";

// The manager makes and destroys windows of its own while the test walks the tree, so a window
// can vanish between listing it and asking about it: that BadWindow is no fault of the program's.
int (*PreviousErrorHandler)(Display*, XErrorEvent*) = nullptr;
int IgnoreVanishedWindows(Display* D, XErrorEvent* E)
{
    if (E->error_code == BadWindow) return 0;
    return PreviousErrorHandler ? PreviousErrorHandler(D, E) : 0;
}

std::string FindOpenbox()
{
    for (const char* P : {"/usr/bin/openbox", "/usr/local/bin/openbox"})
        if (access(P, X_OK) == 0) return P;
    return "";
}

// The program's client window, wherever the manager has put it in the tree.
Window FindClient(Display* D, Window Under, pid_t Pid)
{
    Window Root = None, Parent = None, *Children = nullptr;
    unsigned Count = 0;
    if (!XQueryTree(D, Under, &Root, &Parent, &Children, &Count)) return None;
    Window Found = None;
    for (unsigned I = 0; I < Count && Found == None; ++I) {
        Window W = Children[I];
        std::vector<unsigned long> P = Property32(D, W, "_NET_WM_PID", XA_CARDINAL);
        if (WindowTitle(D, W, true) == "Form1" && P.size() == 1 && P[0] == static_cast<unsigned long>(Pid))
            Found = W;
        else
            Found = FindClient(D, W, Pid);
    }
    if (Children) XFree(Children);
    return Found;
}

// The child of the root that holds W: the manager's frame around it.
Window FrameOf(Display* D, Window W)
{
    for (;;) {
        Window Root = None, Parent = None, *Children = nullptr;
        unsigned Count = 0;
        if (!XQueryTree(D, W, &Root, &Parent, &Children, &Count)) return None;
        if (Children) XFree(Children);
        if (Parent == Root) return W;
        W = Parent;
    }
}

class WindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string Openbox = FindOpenbox();
        ASSERT_FALSE(Openbox.empty()) << "openbox not found (install it: scripts/deps.sh)";
        D = XOpenDisplay(Server.DisplayName().c_str());
        ASSERT_NE(D, nullptr);
        PreviousErrorHandler = XSetErrorHandler(IgnoreVanishedWindows);
        ASSERT_TRUE(HasXTest(D));
        Root = DefaultRootWindow(D);
        // From before the manager starts: every window made, placed and shown at the top level.
        XSelectInput(D, Root, SubstructureNotifyMask);
        MoveTo(D, 5, 5);
        std::ofstream(Dir.File("rc.xml")) << OpenboxConfig;
        std::vector<std::string> Env = EnvironmentWithout(
            {"DISPLAY", "HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"},
            {"DISPLAY=" + Server.DisplayName(), "HOME=" + Dir.Path(), "XDG_CONFIG_HOME=" + Dir.Path()});
        Manager = Spawn({Openbox, "--config-file", Dir.File("rc.xml")}, Env, Dir.File("openbox.log"),
                        Dir.File("openbox.log"));
        ASSERT_TRUE(Eventually([&] { return !Property32(D, Root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty(); }))
            << "openbox did not start; its output:\n"
            << ReadFile(Dir.File("openbox.log"));
        // Ready as a desktop is once its session has started: it answers a window of the test's own.
        Window Probe = XCreateSimpleWindow(D, Root, 0, 0, 10, 10, 0, 0, 0);
        ASSERT_TRUE(Eventually([&] {
            Client = Probe;
            ClientMessageToRoot("_NET_REQUEST_FRAME_EXTENTS", {});
            Client = None;
            return !Property32(D, Probe, "_NET_FRAME_EXTENTS", XA_CARDINAL).empty();
        })) << "openbox does not answer _NET_REQUEST_FRAME_EXTENTS";
        XDestroyWindow(D, Probe);
        XSync(D, False);

        App = std::make_unique<Program>(ProgramEnvironment({"DISPLAY=" + Server.DisplayName()}));
        ASSERT_TRUE(Eventually([&] {
            if (Client == None) Client = FindClient(D, Root, App->Pid());
            return Client != None && IsMapped(D, Client);
        })) << "no mapped window of the program; stderr:\n"
            << App->Stderr();
        Frame = FrameOf(D, Client);
        ASSERT_NE(Frame, Client) << "the manager did not frame the window";
        bool Painted = false;
        First = WaitForShot([](const Image& I) { return Near(I.At(I.Width * 3 / 5, I.Height / 2), Background, 0); },
                            Painted);
        ASSERT_TRUE(Painted) << "the window was not painted in the form's colour";
    }

    void TearDown() override
    {
        if (HasFailure() && App)
            std::printf("[ e2e ] program stderr:\n%s\n[ e2e ] openbox output:\n%s\n", App->Stderr().c_str(),
                        ReadFile(Dir.File("openbox.log")).c_str());
        App.reset();
        if (Manager > 0) EndProcess(Manager, true);
        if (D) XCloseDisplay(D);
        if (PreviousErrorHandler) XSetErrorHandler(PreviousErrorHandler);
    }

    static bool Eventually(const std::function<bool()>& Done)
    {
        for (auto Deadline = std::chrono::steady_clock::now() + Patience; std::chrono::steady_clock::now() < Deadline;
             std::this_thread::sleep_for(10ms))
            if (Done()) return true;
        return false;
    }

    // The client's picture once Want holds on three equal grabs in a row, or the last one.
    Image WaitForShot(const std::function<bool(const Image&)>& Want, bool& Met)
    {
        Image Last;
        int Same = 0;
        Met = Eventually([&] {
            Image Now = Grab(D, Client);
            Same = !Now.Pixels.empty() && Now == Last ? Same + 1 : 0;
            Last = std::move(Now);
            return Same >= 2 && Want(Last);
        });
        return Last;
    }

    // The events at the top level so far, in the order the server sent them.
    const std::vector<XEvent>& TopLevelEvents()
    {
        XSync(D, False);
        while (XPending(D)) {
            XEvent E;
            XNextEvent(D, &E);
            Events.push_back(E);
        }
        return Events;
    }

    void ClientMessageToRoot(const char* Type, std::initializer_list<long> Data)
    {
        XEvent E{};
        E.xclient.type = ClientMessage;
        E.xclient.window = Client;
        E.xclient.message_type = XInternAtom(D, Type, False);
        E.xclient.format = 32;
        int I = 0;
        for (long V : Data) E.xclient.data.l[I++] = V;
        XSendEvent(D, Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &E);
        XSync(D, False);
    }

    XServer Server;
    TempDir Dir;
    Display* D = nullptr;
    Window Root = None, Client = None, Frame = None;
    pid_t Manager = -1;
    std::unique_ptr<Program> App;
    Image First;
    std::vector<XEvent> Events;
};

TEST_F(WindowManagerTest, FrameIsTheFormsFromTheFirstMapAndMinimiseMaximiseAndCloseWork)
{
    // The frame as it was when the manager first showed it, from the events it made it with.
    const std::vector<XEvent>& Seen = TopLevelEvents();
    Geometry AtMap;
    bool Mapped = false, ResizedAfter = false;
    for (const XEvent& E : Seen) {
        if (E.type == CreateNotify && E.xcreatewindow.window == Frame) {
            const XCreateWindowEvent& C = E.xcreatewindow;
            AtMap = {C.x, C.y, static_cast<unsigned>(C.width), static_cast<unsigned>(C.height),
                     static_cast<unsigned>(C.border_width)};
        } else if (E.type == ConfigureNotify && E.xconfigure.window == Frame) {
            const XConfigureEvent& C = E.xconfigure;
            Geometry Now{C.x, C.y, static_cast<unsigned>(C.width), static_cast<unsigned>(C.height),
                         static_cast<unsigned>(C.border_width)};
            if (Mapped && (Now.Width != AtMap.Width || Now.Height != AtMap.Height)) ResizedAfter = true;
            if (!Mapped) AtMap = Now;
        } else if (E.type == MapNotify && E.xmap.window == Frame) {
            Mapped = true;
        }
    }
    ASSERT_TRUE(Mapped) << "no map of the frame was seen";
    EXPECT_EQ(AtMap.X, 192);
    EXPECT_EQ(AtMap.Y, 114);
    EXPECT_EQ(AtMap.Width + 2 * AtMap.Border, 511u) << "the frame's outer width when first shown";
    EXPECT_EQ(AtMap.Height + 2 * AtMap.Border, 509u) << "the frame's outer height when first shown";
    EXPECT_FALSE(ResizedAfter) << "the frame changed size after it was shown";
    std::vector<unsigned long> Extents = Property32(D, Client, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    ASSERT_EQ(Extents.size(), 4u);
    Geometry ClientAt = RootGeometry(D, Client);
    EXPECT_EQ(ClientAt.Width, 511 - Extents[0] - Extents[1]);
    EXPECT_EQ(ClientAt.Height, 509 - Extents[2] - Extents[3]);
    EXPECT_EQ(First.Width, static_cast<int>(ClientAt.Width));
    for (int N = 1; N <= 15; ++N)
        EXPECT_GT(CountNot(First, {10, 5 + 30 * (N - 1), 60, 5 + 30 * N}, Background), 0) << "no letter on tile " << N;

    // Minimised and restored: the board is painted again as it was.
    XIconifyWindow(D, Client, DefaultScreen(D));
    XSync(D, False);
    ASSERT_TRUE(Eventually([&] { return !IsMapped(D, Client); })) << "the window was not minimised";
    ClientMessageToRoot("_NET_ACTIVE_WINDOW", {2, CurrentTime, 0});
    ASSERT_TRUE(Eventually([&] { return IsMapped(D, Client); })) << "the window was not restored";
    bool Repainted = false;
    Image Restored = WaitForShot([&](const Image& I) { return I == First; }, Repainted);
    EXPECT_TRUE(Repainted) << "the restored window does not show the board as it was";

    // A letter dragged past the right edge brings a scroll bar; maximised, the client is large
    // enough to hold it, so the bar goes and the board fills the client.
    ClientAt = RootGeometry(D, Client);
    Rect Ink = InkBox(First, {10, 5, 60, 35});
    int GripX = (Ink.Left + Ink.Right) / 2;
    Drag(D, ClientAt.X + GripX, ClientAt.Y + 20, ClientAt.X + static_cast<int>(ClientAt.Width) + 150, ClientAt.Y + 20);
    const int Bar = 17;
    bool Barred = false;
    WaitForShot(
        [&](const Image& I) {
            return CountNot(I, {0, I.Height - Bar, I.Width, I.Height}, Background) > I.Width &&
                   All(I, {10, 5, 60, 35}, Background);
        },
        Barred);
    ASSERT_TRUE(Barred) << "no scroll bar after dragging tile 1 past the right edge";

    ClientMessageToRoot("_NET_WM_STATE", {1, static_cast<long>(XInternAtom(D, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                                          static_cast<long>(XInternAtom(D, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 2});
    ASSERT_TRUE(Eventually([&] { return RootGeometry(D, Client).Width > 1000; })) << "the window was not maximised";
    Geometry Large = RootGeometry(D, Client);
    bool Filled = false;
    Image Max = WaitForShot(
        [&](const Image& I) {
            return I.Width == static_cast<int>(Large.Width) && I.Height == static_cast<int>(Large.Height) &&
                   InkBox(I, {0, 0, I.Width, 35}).Right > 511;
        },
        Filled);
    ASSERT_TRUE(Filled) << "the maximised client does not show tile 1 where it was dragged";
    EXPECT_TRUE(All(Max, {0, Max.Height - Bar, Max.Width, Max.Height}, Background)) << "a scroll bar is left over";
    EXPECT_TRUE(All(Max, {Max.Width - Bar, 0, Max.Width, Max.Height}, Background)) << "a scroll bar is left over";
    EXPECT_TRUE(All(Max, {0, 470, Max.Width, Max.Height}, Background)) << "the form below the column is not clear";
    EXPECT_TRUE(SameRegion(Max, {0, 45, 100, 460}, First, 0, 45)) << "the other tiles changed";

    // The manager's own close: Alt+F4 ends the program cleanly.
    auto Key = [&](KeySym Sym, bool Down) {
        XTestFakeKeyEvent(D, XKeysymToKeycode(D, Sym), Down, CurrentTime);
        XSync(D, False);
    };
    Key(XK_Alt_L, true), Key(XK_F4, true), Key(XK_F4, false), Key(XK_Alt_L, false);
    std::optional<int> Ws = App->WaitForExit(std::chrono::milliseconds(2000 * SlowFactor));
    ASSERT_TRUE(Ws.has_value()) << "Alt+F4 did not end the program";
    EXPECT_TRUE(WIFEXITED(*Ws) && WEXITSTATUS(*Ws) == 0) << "the program " << DescribeStatus(*Ws);
    EXPECT_EQ(App->Stderr(), "");
}

}  // namespace
}  // namespace e2e
