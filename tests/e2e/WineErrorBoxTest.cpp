// What a Windows user sees of an error: the application's box for an exception in a handler,
// after which the board goes on, and a box saying why the program could not start. The program
// is the board with one fault planted (tests/win32/FaultProgram.cpp).
#include "WineProgram.h"

#include <sys/wait.h>

#include <thread>

#include "Pointer.h"
#include "WineBoard.h"
#include "XWindow.h"

#ifndef LETTERBOARD_FAULTS_EXE
#error "LETTERBOARD_FAULTS_EXE must name the board with planted faults"
#endif

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Closed with its close box, as the window manager asks (WM_DELETE_WINDOW): a box of one button
// takes that as the button. True once it is gone.
bool Dismiss(WineProgram& P, Window Box)
{
    SendDeleteWindow(P.Dpy(), Box);
    for (auto Deadline = std::chrono::steady_clock::now() + ProgramReactTimeout;
         std::chrono::steady_clock::now() < Deadline; std::this_thread::sleep_for(20ms))
        if (!IsMapped(P.Dpy(), Box)) return true;
    return false;
}

int Inked(const Image& I, int Left, int Top, int Right, int Bottom)
{
    int N = 0;
    for (int Y = Top; Y < Bottom; ++Y)
        for (int X = Left; X < Right; ++X) N += I.At(X, Y) != 0xF0F0F0;
    return N;
}

TEST(ErrorBoxes, AnExceptionInAHandlerShowsTheApplicationsBoxAndTheBoardGoesOn)
{
    WineProgram P({LETTERBOARD_FAULTS_EXE});
    std::vector<Window> Windows = P.WaitForWindows("Form1", 1, ProgramWindowTimeout);
    ASSERT_EQ(Windows.size(), 1u) << "no board window; stderr:\n" << P.Stderr();
    Window Board = Windows[0];
    Geometry Origin = RootGeometry(P.Dpy(), Board);
    // Painted: the form's colour right of the column.
    for (auto Deadline = std::chrono::steady_clock::now() + ProgramReactTimeout;
         std::chrono::steady_clock::now() < Deadline && Grab(P.Dpy(), Board).At(300, 240) != 0xF0F0F0;)
        std::this_thread::sleep_for(20ms);

    // The first press on a tile throws.
    MoveTo(P.Dpy(), Origin.X + 15, Origin.Y + 10);
    Press(P.Dpy());
    Release(P.Dpy());
    Windows = P.WaitForWindows("Form1", 2, ProgramReactTimeout);
    ASSERT_EQ(Windows.size(), 2u) << "no error box came up; stderr:\n" << P.Stderr();
    Window Box = Windows[0] == Board ? Windows[1] : Windows[0];
    EXPECT_NE(P.Stderr().find("injected: the press handler failed"), std::string::npos) << P.Stderr();
    Geometry BoxAt = RootGeometry(P.Dpy(), Box);
    EXPECT_GT(BoxAt.Width, 100u) << "the box is too small to hold the message";

    ASSERT_TRUE(Dismiss(P, Box)) << "the box did not close";

    // The loop goes on: tile 2 drags where it is put, grabbed 5 px into its corner.
    // Where the box was, the board paints itself again.
    int Before = -1;
    for (auto Deadline = std::chrono::steady_clock::now() + ProgramReactTimeout;
         std::chrono::steady_clock::now() < Deadline && Before != 0; std::this_thread::sleep_for(20ms))
        Before = Inked(Grab(P.Dpy(), Board), 210, 135, 250, 180);
    ASSERT_EQ(Before, 0) << "the board is not the form's colour where the tile is to go";
    Drag(P.Dpy(), Origin.X + 15, Origin.Y + 40, Origin.X + 215, Origin.Y + 140);
    int Ink = 0;
    for (auto Deadline = std::chrono::steady_clock::now() + ProgramReactTimeout;
         std::chrono::steady_clock::now() < Deadline && Ink < 20; std::this_thread::sleep_for(20ms))
        Ink = Inked(Grab(P.Dpy(), Board), 210, 135, 250, 180);
    EXPECT_GE(Ink, 20) << "the dragged tile did not arrive: the board stopped after the error";

    SendDeleteWindow(P.Dpy(), Board);
    std::optional<int> Ws = P.WaitForExit(ProgramCloseTimeout);
    ASSERT_TRUE(Ws.has_value()) << "still running after the close";
    EXPECT_TRUE(WIFEXITED(*Ws) && WEXITSTATUS(*Ws) == 0) << DescribeStatus(*Ws);
}

// A program without a console says on the screen why it stops, and ends with 1 once that is read.
TEST(ErrorBoxes, AFailureAtStartShowsItsReasonInABoxAndEndsWithOne)
{
    WineProgram P({LETTERBOARD_FAULTS_EXE, "start"});
    std::vector<Window> Boxes = P.WaitForWindows("letterboard_faults.exe", 1, ProgramWindowTimeout);
    ASSERT_EQ(Boxes.size(), 1u) << "no box named after the program came up; stderr:\n" << P.Stderr();
    EXPECT_NE(P.Stderr().find("injected: no window for the tiles"), std::string::npos) << P.Stderr();
    EXPECT_FALSE(P.WaitForExit(500ms).has_value()) << "the program ended before the box was read";
    ASSERT_TRUE(Dismiss(P, Boxes[0])) << "the box did not close";
    std::optional<int> Ws = P.WaitForExit(ProgramCloseTimeout);
    ASSERT_TRUE(Ws.has_value()) << "still running after the box was closed";
    EXPECT_TRUE(WIFEXITED(*Ws) && WEXITSTATUS(*Ws) == 1) << DescribeStatus(*Ws);
}

}  // namespace
}  // namespace e2e
