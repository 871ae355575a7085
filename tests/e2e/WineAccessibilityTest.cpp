// What a screen reader finds through MSAA: a Windows client beside the board under Wine asks the
// window's client object for its children, their names, places and what lies under a point.
// The fixture first: it brings gtest in before any X11 header.
#include "WineFixture.h"

#include <chrono>
#include <sstream>
#include <thread>

#include "ImageChecks.h"
#include "Pointer.h"

#ifndef MSAA_CLIENT_EXE
#define MSAA_CLIENT_EXE ""
#endif

namespace e2e {
namespace {

constexpr int Tiles = 15;
constexpr long RoleClient = 10, RoleStaticText = 41;  // ROLE_SYSTEM_CLIENT, ROLE_SYSTEM_STATICTEXT

// One "client" or "tile" line of the client's output, taken apart. Named keeps the text after
// "named=", so a failed comparison prints what the client really said.
struct Element {
    std::string Kind, Name, Named;
    long Id = 0, Role = 0, X = 0, Y = 0, W = 0, H = 0;
    bool Located = true;
};

// Each query runs the client program afresh as a process of its own, so an answer shows the board
// as it was during that run, and a test that waits for a change has to ask again.
class AccessibleWineBoard : public WineBoardTest {
protected:
    // The client's output lines for Args.
    std::vector<std::string> Client(const std::vector<std::string>& Args)
    {
        std::vector<std::string> Argv = {WineCommand(), MSAA_CLIENT_EXE};
        Argv.insert(Argv.end(), Args.begin(), Args.end());
        pid_t Pid = Spawn(Argv, WineEnvironment(DisplayString(FDisplay), Locale(), Prefix()), FDir.File("client.txt"),
                          FDir.File("client.err"));
        // After 30 seconds the client is ended and whatever it has written by then is still read,
        // so a hang shows up as missing lines.
        if (!WaitForExit(Pid, std::chrono::milliseconds(30000))) EndProcess(Pid, false);
        std::vector<std::string> Lines;
        std::istringstream In(ReadFile(FDir.File("client.txt")));
        // A Windows program's text output ends its lines with CR LF.
        for (std::string L; std::getline(In, L);) {
            // With the CR left on, "at 1\r" would not equal the "at 1" a test expects.
            if (!L.empty() && L.back() == '\r') L.pop_back();
            Lines.push_back(L);
        }
        return Lines;
    }
    // For failure messages: client.err is read at the time of the call, so call this before the
    // next Client run.
    std::string Joined(const std::vector<std::string>& Lines) const
    {
        std::string Out;
        for (const std::string& L : Lines) Out += L + "\n";
        return Out + ReadFile(FDir.File("client.err"));
    }
    // "tile ID NAME role=R named=yes extents X Y W H" and the client's own line.
    ::testing::AssertionResult Tree(Element& Self, std::vector<Element>& Children)
    {
        const std::vector<std::string> Lines = Client({"tree"});
        // Callers poll with the same vector, so the last run's tiles must go first. Self is
        // overwritten when a "client" line comes and is otherwise left as it was.
        Children.clear();
        bool Counted = false;
        for (const std::string& L : Lines) {
            std::istringstream In(L);
            Element E;
            In >> E.Kind;
            if (E.Kind == "children") {
                // A "children" line without a number leaves -1 here, which cannot pass for the
                // expected count.
                long Count = -1;
                In >> Count;
                Counted = Count == Tiles;
                continue;
            }
            if (E.Kind != "client" && E.Kind != "tile") continue;
            std::string Role, Named, Word;
            // Fields are split at white space, so this relies on one-word names. In "tile 3 Б
            // role=41 named=yes extents 202 179 30 38", Word swallows "extents" and the four
            // numbers follow.
            In >> E.Id >> E.Name >> Role >> Named >> Word >> E.X >> E.Y >> E.W >> E.H;
            // "role=41" gives 41. Without a "=", find returns npos, npos + 1 wraps to 0 and the
            // whole word is converted, giving 0 for plain text.
            E.Role = std::atol(Role.substr(Role.find('=') + 1).c_str());
            E.Named = Named.substr(Named.find('=') + 1);
            E.Located = L.find("(failed)") == std::string::npos;
            (E.Kind == "client" ? Self : Children.emplace_back()) = E;
        }
        // The announced count and the tile lines actually parsed must both be 15. The tests index
        // Children without a check of their own and rely on this.
        if (!Counted || Children.size() != Tiles)
            return ::testing::AssertionFailure() << "not " << Tiles << " children:\n" << Joined(Lines);
        return ::testing::AssertionSuccess();
    }
    TempDir FDir;
};

TEST_F(AccessibleWineBoard, TheClientHoldsEveryTileNamedAndPlacedInScreenPixels)
{
    Element Self;
    std::vector<Element> Children;
    ASSERT_TRUE(Tree(Self, Children));
    EXPECT_EQ(Self.Name, "Form1");
    EXPECT_EQ(Self.Role, RoleClient);
    EXPECT_EQ(Self.X, RootX(0));
    EXPECT_EQ(Self.Y, RootY(0));
    EXPECT_EQ(Self.W, WineClientW);
    EXPECT_EQ(Self.H, WineClientH);
    for (int I = 0; I < Tiles; ++I) {
        const Element& E = Children[static_cast<std::size_t>(I)];
        SCOPED_TRACE("tile " + std::to_string(I + 1) + " " + E.Name);
        EXPECT_EQ(E.Id, I + 1);
        EXPECT_EQ(E.Role, RoleStaticText);
        EXPECT_EQ(E.Named, "yes");
        // One capital letter of А..Я, the tiles' letters under code page 1251, in UTF-8.
        ASSERT_EQ(E.Name.size(), 2u);
        // In UTF-8 А is D0 90 and Я is D0 AF, so the first byte is fixed and the second spans the
        // 32 capitals.
        EXPECT_EQ(static_cast<unsigned char>(E.Name[0]), 0xD0);
        EXPECT_GE(static_cast<unsigned char>(E.Name[1]), 0x90);
        EXPECT_LE(static_cast<unsigned char>(E.Name[1]), 0xAF);
        EXPECT_TRUE(E.Located);
        EXPECT_EQ(E.X, RootX(10));
        EXPECT_EQ(E.Y, RootY(5 + 30 * I));
        // The height depends on the font, so the tiles are compared with the first one instead of
        // a fixed number.
        EXPECT_EQ(E.H, Children[0].H) << "the tiles' lines differ in height";
        EXPECT_GT(E.W, 10);
    }
    ExpectCleanClose();
}

TEST_F(AccessibleWineBoard, WhatLiesUnderAPointIsTheTopmostTileAndFollowsADrag)
{
    Element Self;
    std::vector<Element> Children;
    ASSERT_TRUE(Tree(Self, Children));
    const long Height = Children[0].H;
    ASSERT_GT(Height, 30) << "tiles 1 and 2 do not overlap";
    // Tile 1 spans 5..5+H and tile 2 from 35: where both are, the later is on top.
    struct Case {
        int X, Y;
        const char* Want;
    };
    const Case Cases[] = {
        {14, 20, "at 1"}, {14, 37, "at 2"}, {14, 50, "at 2"}, {400, 300, "at 0"}, {-20, 20, "at none"}};
    // Besides the tiles, the cases cover bare form, answered with 0 for the client itself, and a
    // point left of the client area, answered with "none".
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.X) + "," + std::to_string(C.Y));
        const std::vector<std::string> Out = Client({"at", std::to_string(RootX(C.X)), std::to_string(RootY(C.Y))});
        ASSERT_FALSE(Out.empty()) << Joined(Out);
        EXPECT_EQ(Out.back(), C.Want) << Joined(Out);
    }
    // Tile 1 starts at (10, 5), so the grip is 4 px across and 15 down inside it. Dropped at (164,
    // 120), its corner should come to (160, 105).
    Drag(FDisplay, RootX(14), RootY(20), RootX(164), RootY(120));
    bool Moved = false;
    // The board handles the drag in its own time, so the tree is asked for up to 20 times, 200 ms
    // apart.
    for (int Try = 0; Try < 20 && !Moved; ++Try) {
        ASSERT_TRUE(Tree(Self, Children));
        Moved = Children[0].X == RootX(160) && Children[0].Y == RootY(105);
        if (!Moved) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(Moved) << "tile 1 is at " << Children[0].X - RootX(0) << "," << Children[0].Y - RootY(0);
    const std::vector<std::string> Out = Client({"at", std::to_string(RootX(170)), std::to_string(RootY(115))});
    ASSERT_FALSE(Out.empty());
    EXPECT_EQ(Out.back(), "at 1");
    ExpectCleanClose();
}

TEST_F(AccessibleWineBoard, ADraggedTileRaisesLocationChangeAtMostOncePerStep)
{
    TempDir Watch;
    const std::string Output = Watch.File("events.txt");
    pid_t Watcher = Spawn({WineCommand(), MSAA_CLIENT_EXE, "watch", "1.5"},
                          WineEnvironment(DisplayString(FDisplay), Locale(), Prefix()), Output, Output + ".err");
    bool Ready = false;
    // The drag must wait for "ready", or its first events could pass before the watcher listens.
    // 300 tries of 50 ms allow about 15 seconds.
    for (int Try = 0; Try < 300 && !Ready; ++Try) {
        Ready = ReadFile(Output).find("ready") != std::string::npos;
        if (!Ready) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(Ready) << ReadFile(Output) << ReadFile(Output + ".err");
    constexpr int Steps = 10;
    Drag(FDisplay, RootX(14), RootY(20), RootX(164), RootY(120), Steps);
    // The output is read after the watcher has ended, so that the count covers all it wrote.
    if (!WaitForExit(Watcher, std::chrono::milliseconds(40000))) EndProcess(Watcher, false);
    std::istringstream In(ReadFile(Output));
    int Moves = 0;
    std::string Lines;
    for (std::string L; std::getline(In, L);) {
        Lines += L + "\n";
        long Child = 0;
        // Lines of another form, such as "ready", do not match and are not counted.
        if (std::sscanf(L.c_str(), "location %ld", &Child) != 1) continue;
        ++Moves;
        EXPECT_EQ(Child, 1) << "another tile said it moved";
    }
    // The lower bound keeps a silent board from passing. With 10 steps up to 11 events are
    // allowed, while one for each half of a step would make about 20.
    EXPECT_GE(Moves, 1) << Lines;
    // One motion message a step moves the tile twice (across, then down): one paint, one event.
    EXPECT_LE(Moves, Steps + 1) << Lines;
    ExpectCleanClose();
}

}  // namespace
}  // namespace e2e
