// What a screen reader finds through AT-SPI: the program on a private session bus with the
// accessibility bus switched on, looked at with pyatspi as a reader would, on X and on Wayland.
// Board.h through XBoard.h brings gtest before any X11 header, whose macros would break it.
#include "XBoard.h"

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "AtSpiDesktop.h"
#include "ImageChecks.h"
#include "Pointer.h"
#include "Program.h"
#include "Weston.h"

namespace e2e {
namespace {

constexpr int ClientW = 511, ClientH = 509, Tiles = 15;

// What the client says of one object: "frame NAME role=R states=S ... extents X Y W H".
struct Seen {
    std::string Kind, Name;
    std::map<std::string, std::string> Fields;
    int X = 0, Y = 0, W = 0, H = 0;
    int Index = -1;  // a tile's place in the client's walk
};

Seen Parse(const std::string& Line)
{
    Seen S;
    std::istringstream In(Line);
    In >> S.Kind;
    if (S.Kind == "tile") In >> S.Index;
    In >> S.Name;
    for (std::string Word; In >> Word;) {
        if (Word == "extents") {
            In >> S.X >> S.Y >> S.W >> S.H;
            break;
        }
        auto Eq = Word.find('=');
        if (Eq != std::string::npos) S.Fields[Word.substr(0, Eq)] = Word.substr(Eq + 1);
    }
    return S;
}

std::vector<Seen> ParseAll(const std::vector<std::string>& Lines)
{
    std::vector<Seen> All;
    for (const std::string& L : Lines)
        if (L.rfind("app ", 0) == 0 || L.rfind("frame ", 0) == 0 || L.rfind("tile ", 0) == 0) All.push_back(Parse(L));
    return All;
}

std::string Joined(const std::vector<std::string>& Lines)
{
    std::string Out;
    for (const std::string& L : Lines) Out += L + "\n";
    return Out;
}

// One capital letter of the Cyrillic alphabet, А..Я: what the board's tiles show under 1251.
bool IsCapitalCyrillic(const std::string& Name)
{
    if (Name.size() != 2) return false;
    const auto A = static_cast<unsigned char>(Name[0]), B = static_cast<unsigned char>(Name[1]);
    return A == 0xD0 && B >= 0x90 && B <= 0xAF;
}

bool HasStates(const Seen& S, std::initializer_list<const char*> Want)
{
    const std::string States = std::string(",").append(S.Fields.at("states")).append(",");
    for (const char* W : Want)
        if (States.find(std::string(",").append(W).append(",")) == std::string::npos) return false;
    return true;
}

// The tree as the client walks it: application, frame, then the tiles, checked for shape.
struct Tree {
    Seen App, Frame;
    std::vector<Seen> Tiles;
};

::testing::AssertionResult ReadTree(AtSpiDesktop& Desktop, pid_t Pid, Tree& Out)
{
    const std::vector<std::string> Lines = Desktop.Client({"tree", std::to_string(Pid)});
    const std::vector<Seen> All = ParseAll(Lines);
    if (All.size() != 2 + Tiles || All[0].Kind != "app" || All[1].Kind != "frame")
        return ::testing::AssertionFailure() << "not an application, a frame and " << Tiles << " tiles:\n"
                                             << Joined(Lines);
    Out.App = All[0];
    Out.Frame = All[1];
    Out.Tiles.assign(All.begin() + 2, All.end());
    return ::testing::AssertionSuccess();
}

// The shape every walk of the board shows, wherever the window is: names, roles, states, order.
void ExpectBoardShape(const Tree& T)
{
    EXPECT_EQ(T.App.Fields.at("children"), "1");
    EXPECT_FALSE(T.App.Fields.at("toolkit").empty());
    EXPECT_FALSE(T.App.Fields.at("version").empty());
    EXPECT_EQ(T.Frame.Name, "Form1");
    EXPECT_EQ(T.Frame.Fields.at("role"), "frame");
    EXPECT_TRUE(HasStates(T.Frame, {"visible", "showing"})) << T.Frame.Fields.at("states");
    EXPECT_EQ(T.Frame.Fields.at("parent"), T.App.Name);
    EXPECT_EQ(T.Frame.Fields.at("children"), std::to_string(Tiles));
    for (int I = 0; I < Tiles; ++I) {
        const Seen& Tile = T.Tiles[static_cast<std::size_t>(I)];
        SCOPED_TRACE("tile " + std::to_string(I) + " " + Tile.Name);
        EXPECT_EQ(Tile.Index, I);
        EXPECT_EQ(Tile.Fields.at("index"), std::to_string(I));
        EXPECT_TRUE(IsCapitalCyrillic(Tile.Name)) << "named '" << Tile.Name << "'";
        EXPECT_EQ(Tile.Fields.at("role"), "label");
        EXPECT_TRUE(HasStates(Tile, {"visible", "showing", "enabled"})) << Tile.Fields.at("states");
        EXPECT_EQ(Tile.Fields.at("parent"), "Form1");
        // DejaVu Sans at 32 px: a line is 38 px high, a capital some 15 to 40 px wide.
        EXPECT_EQ(Tile.H, 38);
        EXPECT_GE(Tile.W, 15);
        EXPECT_LE(Tile.W, 40);
    }
}

// The advances of a few letters, as established on these machines (DejaVu Sans, 32 px).
int KnownAdvance(const std::string& Name)
{
    static const std::map<std::string, int> Table = {{"А", 22}, {"Ж", 34}, {"Я", 22}};
    auto It = Table.find(Name);
    return It == Table.end() ? 0 : It->second;
}

// The board on X with a session bus of its own, whose accessibility the reader has switched on
// before the program starts, or not.
class AccessibleBoard : public XBoardTest {
protected:
    XLaunch Launch() const override
    {
        XLaunch L = ProgramOnX();
        L.BeforeLaunch = [this](Display* D) {
            FDesktop = std::make_unique<AtSpiDesktop>(DisplayString(D));
            FDesktop->SetEnabled(EnabledAtStart());
        };
        L.Start = [this](const std::string& DisplayName) {
            std::vector<std::string> Env = FDesktop->Environment();
            Env.push_back("DISPLAY=" + DisplayName);
            return std::make_unique<Program>(ProgramEnvironment(Env));
        };
        return L;
    }
    virtual bool EnabledAtStart() const { return true; }
    void TearDown() override
    {
        if (HasFailure() && FDesktop) std::printf("[ e2e ] %s\n", FDesktop->Log().c_str());
        BoardTest::TearDown();
        FDesktop.reset();
    }
    pid_t ProgramPid() const { return B().Process().Pid(); }
    std::string Pid() const { return std::to_string(ProgramPid()); }

    mutable std::unique_ptr<AtSpiDesktop> FDesktop;  // made as the board starts
};

TEST_F(AccessibleBoard, TheTreeHoldsTheFrameAndEveryTileWhereTheBoardShowsThem)
{
    Tree T;
    ASSERT_TRUE(ReadTree(*FDesktop, ProgramPid(), T));
    ExpectBoardShape(T);
    // The frame is the client area where the server has it.
    EXPECT_EQ(T.Frame.X, FOrigin.X);
    EXPECT_EQ(T.Frame.Y, FOrigin.Y);
    EXPECT_EQ(T.Frame.W, ClientW);
    EXPECT_EQ(T.Frame.H, ClientH);
    const Image Board = Shot();
    Keep("board", Board);
    for (int I = 0; I < Tiles; ++I) {
        const Seen& Tile = T.Tiles[static_cast<std::size_t>(I)];
        SCOPED_TRACE("tile " + std::to_string(I) + " " + Tile.Name);
        // Placed as the board places them: a column at x 10, one every 30 px from y 5.
        EXPECT_EQ(Tile.X, FOrigin.X + 10);
        EXPECT_EQ(Tile.Y, FOrigin.Y + 5 + 30 * I);
        if (int Advance = KnownAdvance(Tile.Name)) {
            EXPECT_EQ(Tile.W, Advance) << "the width of another letter";
        }
        // The letter's ink lies within the extents: in the band below the tail of the tile above
        // (its line ends 8 px into this tile) and above the next tile.
        const Rect Ink = InkBox(Board, {0, 13 + 30 * I, ClientW, 5 + 30 * (I + 1)});
        ASSERT_FALSE(Ink.Empty());
        EXPECT_GE(Ink.Left, Tile.X - FOrigin.X);
        EXPECT_LE(Ink.Right, Tile.X - FOrigin.X + Tile.W);
    }
    ExpectCleanClose();
}

TEST_F(AccessibleBoard, WhatLiesUnderAPointIsTheTileTheMouseWouldTake)
{
    // Tile 1 spans y 5..43 and tile 2 y 35..73: between 35 and 43 both, and the later is on top.
    struct Case {
        int X, Y;
        const char* Want;
    };
    const Case Cases[] = {
        {14, 20, "at 0 "},     {14, 39, "at 1 "},   {14, 42, "at 1 "}, {14, 50, "at 1 "}, {14, 40 + 30 * 13, "at 14 "},
        {400, 300, "at none"}, {-5, 20, "at none"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.X) + "," + std::to_string(C.Y));
        const std::vector<std::string> Out =
            FDesktop->Client({"at", Pid(), std::to_string(RootX(C.X)), std::to_string(RootY(C.Y))});
        ASSERT_FALSE(Out.empty());
        EXPECT_EQ(Out.back().rfind(C.Want, 0), 0u) << Joined(Out);
    }
    // And the mouse agrees where they overlap: a press there drags tile 2, not tile 1.
    Drag(FDisplay, RootX(14), RootY(39), RootX(214), RootY(39));
    Tree T;
    bool Moved = false;
    for (int Try = 0; Try < 20 && !Moved; ++Try) {
        ASSERT_TRUE(ReadTree(*FDesktop, ProgramPid(), T));
        Moved = T.Tiles[1].X == RootX(210);
        if (!Moved) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(Moved) << "tile 2 is at " << T.Tiles[1].X - FOrigin.X;
    EXPECT_EQ(T.Tiles[0].X, RootX(10)) << "tile 1 moved too";
    ExpectCleanClose();
}

TEST_F(AccessibleBoard, WhatItDoesNotAnswerComesBackAsAnErrorThatSaysWhy)
{
    const std::vector<std::string> Out = FDesktop->Client({"errors", Pid()});
    const std::vector<std::string> Want = {
        "get org.freedesktop.DBus.Error.UnknownProperty no property NoSuch on org.a11y.atspi.Accessible",
        "set org.freedesktop.DBus.Error.PropertyReadOnly org.a11y.atspi.Accessible.Name cannot be set",
        "object org.freedesktop.DBus.Error.UnknownObject no such object",
        "method org.freedesktop.DBus.Error.UnknownMethod org.a11y.atspi.Accessible.NoSuchMethod is not answered here",
    };
    EXPECT_EQ(Out, Want) << Joined(Out);
    ExpectCleanClose();
}

// The watcher's lines, once it has ended.
std::vector<std::string> Finish(pid_t Watcher, const std::string& Output)
{
    EXPECT_TRUE(WaitForExit(Watcher, std::chrono::milliseconds(40000)).has_value()) << "the watcher did not end";
    EndProcess(Watcher, false);
    return Lines(ReadFile(Output) + ReadFile(Output + ".err"));
}

// Waits for the watcher to say it listens.
bool Listening(const std::string& Output)
{
    for (int Try = 0; Try < 200; ++Try) {
        if (ReadFile(Output).find("ready") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST_F(AccessibleBoard, ADraggedTileTellsWhereItIsAtMostOncePerStepAndEndsWhereItWasPut)
{
    TempDir Dir;
    const std::string Output = Dir.File("events.txt");
    pid_t Watcher = FDesktop->StartClient({"watch", Pid(), "1.5"}, Output);
    ASSERT_TRUE(Listening(Output)) << ReadFile(Output) << ReadFile(Output + ".err");
    constexpr int Steps = 10;
    Drag(FDisplay, RootX(14), RootY(20), RootX(164), RootY(120), Steps);
    const std::vector<std::string> Events = Finish(Watcher, Output);
    std::vector<Seen> Bounds;
    for (const std::string& L : Events)
        if (L.rfind("bounds ", 0) == 0) {
            Seen S;
            std::istringstream In(L.substr(7));
            In >> S.Index >> S.Name >> S.X >> S.Y >> S.W >> S.H;
            Bounds.push_back(S);
        }
    ASSERT_FALSE(Bounds.empty()) << Joined(Events);
    // One motion event per step moves the tile twice (across, then down): one paint, one event.
    EXPECT_LE(Bounds.size(), static_cast<std::size_t>(Steps + 1)) << Joined(Events);
    for (const Seen& B : Bounds) EXPECT_EQ(B.Index, 0) << "another tile said it moved";
    EXPECT_EQ(Bounds.back().X, RootX(10 + 150));
    EXPECT_EQ(Bounds.back().Y, RootY(5 + 100));
    EXPECT_EQ(Bounds.back().H, 38);

    Tree T;
    ASSERT_TRUE(ReadTree(*FDesktop, ProgramPid(), T));
    EXPECT_EQ(T.Tiles[0].X, RootX(160));
    EXPECT_EQ(T.Tiles[0].Y, RootY(105));
    for (int I = 1; I < Tiles; ++I) EXPECT_EQ(T.Tiles[static_cast<std::size_t>(I)].Y, RootY(5 + 30 * I));
    ExpectCleanClose();
}

TEST_F(AccessibleBoard, TheWindowSaysWhenItIsActivatedAndDeactivated)
{
    TempDir Dir;
    const std::string Output = Dir.File("events.txt");
    pid_t Watcher = FDesktop->StartClient({"watch", Pid(), "1.5"}, Output);
    ASSERT_TRUE(Listening(Output));
    XSetInputFocus(FDisplay, FWindow, RevertToNone, CurrentTime);
    XSync(FDisplay, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Tree T;
    ASSERT_TRUE(ReadTree(*FDesktop, ProgramPid(), T));
    EXPECT_TRUE(HasStates(T.Frame, {"active"})) << T.Frame.Fields.at("states");
    XSetInputFocus(FDisplay, DefaultRootWindow(FDisplay), RevertToNone, CurrentTime);
    XSync(FDisplay, False);
    const std::vector<std::string> Events = Finish(Watcher, Output);
    const std::string All = Joined(Events);
    const auto On = All.find("window:activate Form1"), Off = All.find("window:deactivate Form1");
    EXPECT_NE(On, std::string::npos) << All;
    EXPECT_NE(Off, std::string::npos) << All;
    EXPECT_LT(On, Off) << All;
    ExpectCleanClose();
}

class BoardWithReaderSwitchedOff : public AccessibleBoard {
protected:
    bool EnabledAtStart() const override { return false; }
};

// Nothing of D-Bus in the process but the session bus's socket: no library, no accessibility bus.
std::string DBusLibraries(pid_t Pid)
{
    std::ifstream Maps("/proc/" + std::to_string(Pid) + "/maps");
    std::string Found;
    for (std::string Line; std::getline(Maps, Line);)
        for (const char* Lib : {"libdbus", "libsystemd", "libatk", "libatspi", "libgio", "libglib"})
            if (Line.find(Lib) != std::string::npos && Found.find(Lib) == std::string::npos)
                Found += Lib + std::string(" ");
    return Found;
}

TEST_F(BoardWithReaderSwitchedOff, StaysOffTheAccessibilityBusUntilAReaderSwitchesItOn)
{
    const std::vector<std::string> Off = FDesktop->Client({"tree", Pid(), "2"});
    ASSERT_FALSE(Off.empty());
    EXPECT_EQ(Off.back().rfind("no application", 0), 0u) << "registered while switched off:\n" << Joined(Off);
    EXPECT_EQ(DBusLibraries(ProgramPid()), "");

    FDesktop->SetEnabled(true);
    Tree T;
    ASSERT_TRUE(ReadTree(*FDesktop, ProgramPid(), T));
    ExpectBoardShape(T);
    EXPECT_EQ(DBusLibraries(ProgramPid()), "");

    // Off again, and on again: it leaves and comes back.
    FDesktop->SetEnabled(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<std::string> Left = FDesktop->Client({"tree", Pid(), "2"});
    ASSERT_FALSE(Left.empty());
    EXPECT_EQ(Left.back().rfind("no application", 0), 0u) << "still registered:\n" << Joined(Left);
    FDesktop->SetEnabled(true);
    ASSERT_TRUE(ReadTree(*FDesktop, ProgramPid(), T));
    ExpectCleanClose();
}

// On Wayland the compositor tells no position: the extents are the board's own, in the window.
TEST(AccessibleBoardOnWayland, TheTreeHoldsTheFrameAndEveryTileInWindowCoordinates)
{
    XServer Server;
    Weston Compositor(Server.DisplayName());
    AtSpiDesktop Desktop(Server.DisplayName());
    Desktop.SetEnabled(true);
    std::vector<std::string> Env = Compositor.ClientEnvironment();
    for (const std::string& E : Desktop.Environment()) Env.push_back(E);
    Program Board(ProgramEnvironment(Env));
    Tree T;
    ASSERT_TRUE(ReadTree(Desktop, Board.Pid(), T)) << "stderr:\n" << Board.Stderr() << Desktop.Log();
    ExpectBoardShape(T);
    // Below the window's own title bar, 24 px high.
    constexpr int TitleBar = 24;
    EXPECT_EQ(T.Frame.X, 0);
    EXPECT_EQ(T.Frame.Y, TitleBar);
    EXPECT_EQ(T.Frame.W, ClientW);
    EXPECT_EQ(T.Frame.H, ClientH - TitleBar);
    for (int I = 0; I < Tiles; ++I) {
        EXPECT_EQ(T.Tiles[static_cast<std::size_t>(I)].X, 10);
        EXPECT_EQ(T.Tiles[static_cast<std::size_t>(I)].Y, TitleBar + 5 + 30 * I);
    }
    EXPECT_TRUE(Board.Running()) << Board.Stderr();
    EXPECT_EQ(Board.Stderr(), "");
}

}  // namespace
}  // namespace e2e
