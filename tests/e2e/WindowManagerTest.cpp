// The program under real window managers, each with a configuration of the test's own: its frame
// is the form's size and place from the first moment it shows, whether the manager tells its
// frame in advance or only once it frames a window, and minimising, maximising and the manager's
// close behave as a user expects.
#include <gtest/gtest.h>
// Xlib after gtest, whose headers its None macro breaks.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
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

// Only what the tests rely on: new windows take the focus, Alt+F4 closes, no margins or bars.
constexpr const char* OpenboxConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <desktops><number>1</number></desktops>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>
  <mouse></mouse>
</openbox_config>
)";
// fluxbox lists _NET_REQUEST_FRAME_EXTENTS and never answers it.
// It replaces a configuration of an older version, and every one when its own folder in the home
// is missing. Its style's wallpaper would be set by a helper that, without an image viewer that
// can, opens a message window over the middle of the screen: the overlay keeps the root as it is.
constexpr const char* FluxboxConfig = R"(session.configVersion: 13
session.screen0.toolbar.visible: false
session.screen0.focusNewWindows: true
session.screen0.workspaces: 1
session.keyFile: KEYS
session.styleOverlay: OVERLAY
)";
constexpr const char* FluxboxKeys = "Mod1 F4 :Close\n";
constexpr const char* FluxboxOverlay = "background: none\n";
// i3 answers the request without listing it; every window floats, so it keeps its place and size.
constexpr const char* I3Config = R"(# i3 config file (v4)
font pango:monospace 8
for_window [class=".*"] floating enable
bindsym Mod1+F4 kill
)";

struct TManager {
    const char* Name;
    const char* Program;  // under /usr/bin
    // The command line, given the program's path and the test's folder (which holds its files).
    std::vector<std::string> (*Command)(const std::string& Path, const TempDir& Dir);
    // What its environment adds.
    std::vector<std::string> Env;
    // Whether the test minimises, maximises and closes through it, as through a desktop's manager.
    bool Desktop;
};

const TManager Managers[] = {
    {"openbox",
     "openbox",
     [](const std::string& Path, const TempDir& Dir) {
         std::ofstream(Dir.File("rc.xml")) << OpenboxConfig;
         return std::vector<std::string>{Path, "--config-file", Dir.File("rc.xml")};
     },
     {},
     true},
    {"fluxbox",
     "fluxbox",
     [](const std::string& Path, const TempDir& Dir) {
         std::string Init = FluxboxConfig;
         Init.replace(Init.find("KEYS"), 4, Dir.File("keys"));
         Init.replace(Init.find("OVERLAY"), 7, Dir.File("overlay"));
         std::ofstream(Dir.File("init")) << Init;
         std::ofstream(Dir.File("keys")) << FluxboxKeys;
         std::ofstream(Dir.File("overlay")) << FluxboxOverlay;
         std::filesystem::create_directory(Dir.File(".fluxbox"));
         return std::vector<std::string>{Path, "-rc", Dir.File("init")};
     },
     {},
     true},
    {"i3",
     "i3",
     [](const std::string& Path, const TempDir& Dir) {
         std::ofstream(Dir.File("i3.conf")) << I3Config;
         return std::vector<std::string>{Path, "-c", Dir.File("i3.conf")};
     },
     {},
     false},
    // KWin without compositing neither lists the request nor answers it; it holds its frames at
    // 1x1 until they are set up.
    {"kwin",
     "kwin_x11",
     [](const std::string& Path, const TempDir&) { return std::vector<std::string>{Path}; },
     {"KWIN_COMPOSE=N"},
     false},
};

// The manager makes and destroys windows of its own while the test walks the tree, so a window
// can vanish between listing it and asking about it: that BadWindow is no fault of the program's.
int (*PreviousErrorHandler)(Display*, XErrorEvent*) = nullptr;
int IgnoreVanishedWindows(Display* D, XErrorEvent* E)
{
    if (E->error_code == BadWindow) return 0;
    return PreviousErrorHandler ? PreviousErrorHandler(D, E) : 0;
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

class WindowManagerTest : public ::testing::TestWithParam<TManager> {
protected:
    void SetUp() override
    {
        const TManager& M = GetParam();
        std::string Path = std::string("/usr/bin/") + M.Program;
        ASSERT_EQ(access(Path.c_str(), X_OK), 0) << M.Name << " not found (install it: scripts/deps.sh)";
        D = XOpenDisplay(Server.DisplayName().c_str());
        ASSERT_NE(D, nullptr);
        PreviousErrorHandler = XSetErrorHandler(IgnoreVanishedWindows);
        ASSERT_TRUE(HasXTest(D));
        Root = DefaultRootWindow(D);
        // From before the manager starts: every window made, placed and shown at the top level.
        XSelectInput(D, Root, SubstructureNotifyMask);
        MoveTo(D, 5, 5);
        std::vector<std::string> Env =
            EnvironmentWithout({"DISPLAY", "HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_RUNTIME_DIR"},
                               {"DISPLAY=" + Server.DisplayName(), "HOME=" + Dir.Path(),
                                "XDG_CONFIG_HOME=" + Dir.Path(), "XDG_RUNTIME_DIR=" + Dir.Path()});
        Manager = Spawn(M.Command(Path, Dir), Env, Dir.File("manager.log"), Dir.File("manager.log"));
        ASSERT_TRUE(Eventually([&] { return !Property32(D, Root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty(); }))
            << M.Name << " did not start; its output:\n"
            << ReadFile(Dir.File("manager.log"));
        // Ready as a desktop is once its session has started: it frames a window of the test's own. A
        // window shown while it was still starting may stay unframed, so each try shows a new one.
        bool Ready = Eventually([&] {
            Window Probe = XCreateSimpleWindow(D, Root, 0, 0, 10, 10, 0, 0, 0);
            XMapWindow(D, Probe);
            XSync(D, False);
            bool Framed = false;
            for (int I = 0; I < 20 && !Framed; ++I, std::this_thread::sleep_for(10ms))
                Framed = FrameOf(D, Probe) != Probe;
            XDestroyWindow(D, Probe);
            XSync(D, False);
            return Framed;
        });
        ASSERT_TRUE(Ready) << M.Name << " frames no window";
        TopLevelEvents();
        Events.clear();

        App = std::make_unique<Program>(ProgramEnvironment({"DISPLAY=" + Server.DisplayName()}));
        ASSERT_TRUE(Eventually([&] {
            if (Client == None) Client = FindClient(D, Root, App->Pid());
            return Client != None && IsMapped(D, Client);
        })) << "no mapped window of the program; stderr:\n"
            << App->Stderr();
        Frame = FrameOf(D, Client);
        ASSERT_NE(Frame, Client) << "the manager did not frame the window";
        // Where the frame is known only once shown, the client is fitted to it then.
        ASSERT_TRUE(Eventually([&] {
            Geometry Now = RootGeometry(D, Frame);
            return Now.Width + 2 * Now.Border == 511 && Now.Height + 2 * Now.Border == 509;
        })) << "the frame is not 511x509";
        bool Painted = false;
        First = WaitForShot(
            [&](const Image& I) {
                Geometry Now = RootGeometry(D, Client);
                return I.Width == static_cast<int>(Now.Width) && I.Height == static_cast<int>(Now.Height) &&
                       Near(I.At(I.Width * 3 / 5, I.Height / 2), Background, 0);
            },
            Painted);
        ASSERT_TRUE(Painted) << "the fitted window was not painted in the form's colour";
    }

    void TearDown() override
    {
        if (HasFailure() && App)
            std::printf("[ e2e ] program stderr:\n%s\n[ e2e ] %s output:\n%s\n", App->Stderr().c_str(), GetParam().Name,
                        ReadFile(Dir.File("manager.log")).c_str());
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

TEST_P(WindowManagerTest, FrameIsTheFormsSizeAndPlace)
{
    // Each frame as it was when the manager first showed it, from the events it made it with. A
    // frame of 1x1 shows nothing: KWin holds its frames so until they are set up. The program's is
    // the only frame shown since it started.
    struct TFrame {
        Geometry Now, AtMap;
        bool Framed = false, Mapped = false, Shown = false, ResizedAfter = false;
    };
    std::map<Window, TFrame> Frames;
    for (const XEvent& E : TopLevelEvents()) {
        Window W = E.xany.window;
        if (E.type == CreateNotify) {
            const XCreateWindowEvent& C = E.xcreatewindow;
            W = C.window;
            Frames[W].Now = {C.x, C.y, static_cast<unsigned>(C.width), static_cast<unsigned>(C.height),
                             static_cast<unsigned>(C.border_width)};
        } else if (E.type == ConfigureNotify) {
            const XConfigureEvent& C = E.xconfigure;
            W = C.window;
            Frames[W].Now = {C.x, C.y, static_cast<unsigned>(C.width), static_cast<unsigned>(C.height),
                             static_cast<unsigned>(C.border_width)};
        } else if (E.type == MapNotify) {
            W = E.xmap.window;
            Frames[W].Mapped = true;
        } else if (E.type == UnmapNotify) {
            W = E.xunmap.window;
            Frames[W].Mapped = false;
        } else if (E.type == ReparentNotify) {
            // Told to the root as the old parent of a window the manager takes into its frame.
            Frames[E.xreparent.parent].Framed = true;
            continue;
        } else {
            continue;
        }
        TFrame& F = Frames[W];
        bool Visible = F.Mapped && F.Now.Width > 1 && F.Now.Height > 1;
        if (Visible && !F.Shown) F.AtMap = F.Now, F.Shown = true;
        if (F.Shown && (F.Now.Width != F.AtMap.Width || F.Now.Height != F.AtMap.Height)) F.ResizedAfter = true;
    }
    const TFrame& Ours = Frames[Frame];
    ASSERT_TRUE(Ours.Shown) << "no map of the frame was seen";
    EXPECT_EQ(Ours.AtMap.X, 192);
    EXPECT_EQ(Ours.AtMap.Y, 114);
    EXPECT_EQ(Ours.AtMap.Width + 2 * Ours.AtMap.Border, 511u) << "the frame's outer width when first shown";
    EXPECT_EQ(Ours.AtMap.Height + 2 * Ours.AtMap.Border, 509u) << "the frame's outer height when first shown";
    EXPECT_FALSE(Ours.ResizedAfter) << "the frame changed size after it was shown";
    for (const auto& [W, F] : Frames)
        EXPECT_FALSE(W != Frame && F.Framed && F.Shown) << "another frame was shown, 0x" << std::hex << W << std::dec
                                                        << " " << F.AtMap.Width << "x" << F.AtMap.Height;
    // A window shown only for the manager to frame is gone once the program's is shown.
    int Listed = 0;
    for (unsigned long W : Property32(D, Root, "_NET_CLIENT_LIST", XA_WINDOW))
        Listed += WindowTitle(D, static_cast<Window>(W), true) == "Form1";
    EXPECT_EQ(Listed, 1) << "the manager lists another window of the program's, or none";
    Geometry FrameAt = RootGeometry(D, Frame);  // inside its border
    EXPECT_EQ(FrameAt.X - static_cast<int>(FrameAt.Border), 192);
    EXPECT_EQ(FrameAt.Y - static_cast<int>(FrameAt.Border), 114);
    std::vector<unsigned long> Extents = Property32(D, Client, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    ASSERT_EQ(Extents.size(), 4u);
    Geometry ClientAt = RootGeometry(D, Client);
    EXPECT_EQ(ClientAt.Width, 511 - Extents[0] - Extents[1]);
    EXPECT_EQ(ClientAt.Height, 509 - Extents[2] - Extents[3]);
    for (int N = 1; N <= 15; ++N)
        EXPECT_GT(CountNot(First, {10, 5 + 30 * (N - 1), 60, 5 + 30 * N}, Background), 0) << "no letter on tile " << N;
}

// Under the managers that minimise and maximise, as a desktop's does.
class DesktopManagerTest : public WindowManagerTest {};

TEST_P(DesktopManagerTest, MinimiseMaximiseAndCloseWork)
{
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
    Geometry ClientAt = RootGeometry(D, Client);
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

std::string ManagerName(const ::testing::TestParamInfo<TManager>& Info) { return Info.param.Name; }

std::vector<TManager> DesktopManagers()
{
    std::vector<TManager> Desktop;
    for (const TManager& M : Managers)
        if (M.Desktop) Desktop.push_back(M);
    return Desktop;
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowManagerTest, ::testing::ValuesIn(Managers), ManagerName);
INSTANTIATE_TEST_SUITE_P(Managers, DesktopManagerTest, ::testing::ValuesIn(DesktopManagers()), ManagerName);

}  // namespace
}  // namespace e2e
