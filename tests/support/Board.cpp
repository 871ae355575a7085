/*
 * Turns client coordinates into pointer input for a board and carries a test from launch to
 * report. Start launches the board and waits until it is shown; the test then moves the pointer
 * and polls screenshots, and the closing helpers check the exit status and the output. FBoard owns
 * the running program, so TearDown reads everything it reports from it before letting it go.
 */
#include "Board.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "Pointer.h"

namespace e2e {

void Board::MoveTo(int X, int Y) { e2e::MoveTo(FDisplay, RootX(X), RootY(Y)); }

// The e2e:: prefix is needed: inside the class the bare name finds the member, which takes no
// display.
void Board::Press() { e2e::Press(FDisplay); }

void Board::Release() { e2e::Release(FDisplay); }

void Board::Drag(int FromX, int FromY, int ToX, int ToY, int Steps)
{
    MoveTo(FromX, FromY);
    Press();
    // Multiplying before dividing keeps the short steps and lands exactly on the end: from 10 to
    // 13 in 10 steps, step 5 is at 11 and step 10 at 13. Dividing first would give 3 / 10 = 0 and
    // no movement.
    for (int I = 1; I <= Steps; ++I) MoveTo(FromX + (ToX - FromX) * I / Steps, FromY + (ToY - FromY) * I / Steps);
    Release();
}

void BoardTest::Start(const Launch& L)
{
    FBoard = L.Start();
    std::string Why = FBoard->WaitShown();
    // Taken even when the board was not shown, and before the assertion returns, so the report has
    // a picture of it.
    Keep("first", Shot());
    ASSERT_TRUE(Why.empty()) << Why << "\nstderr:\n" << Stderr();
}

Image BoardTest::WaitFor(const std::function<bool(const Image&)>& Want, bool& Met)
{
    return WaitFor(Want, Met, FBoard->ReactTimeout);
}

Image BoardTest::WaitFor(const std::function<bool(const Image&)>& Want, bool& Met, milliseconds Timeout)
{
    return FShots.WaitFor(Want, Met, Timeout);
}

// Empty in three cases: nothing was running, the close could not be asked for, which is also
// recorded as a failure, or the program outlived CloseTimeout.
std::optional<int> BoardTest::CloseAndWait()
{
    if (!FBoard || !FBoard->Process().Running()) return std::nullopt;
    std::string Why = FBoard->Close();
    EXPECT_TRUE(Why.empty()) << Why;
    if (!Why.empty()) return std::nullopt;
    return FBoard->Process().WaitForExit(FBoard->CloseTimeout);
}

void BoardTest::ExpectCleanExit(const std::optional<int>& Ws, const std::string& What)
{
    // Fatal because the next line dereferences Ws.
    ASSERT_TRUE(Ws.has_value()) << "still running " << FBoard->CloseTimeout.count() << " ms after " << What;
    EXPECT_TRUE(WIFEXITED(*Ws) && WEXITSTATUS(*Ws) == 0) << "the program " << DescribeStatus(*Ws) << " after " << What;
    EXPECT_EQ(Stdout(), "") << "the program wrote to stdout";
    EXPECT_EQ(Stderr(), "") << "the program wrote to stderr";
}

void BoardTest::ExpectCleanClose() { ExpectCleanExit(CloseAndWait(), "the close"); }

void BoardTest::TearDown()
{
    if (HasFailure() && FBoard) {
        const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Beside the test binary's working directory, which ctest sets to the suite's build folder.
        std::error_code Ignored;
        std::string Dir = (std::filesystem::current_path(Ignored) / "artifacts").string();
        std::filesystem::create_directories(Dir, Ignored);
        // Parameterized names hold slashes; the files stay in the one folder.
        std::string Name = std::string(Info->test_suite_name()) + "." + Info->name();
        // For example, "All/OnEveryLauncher.Drags/X" becomes "All_OnEveryLauncher.Drags_X".
        std::replace(Name.begin(), Name.end(), '/', '_');
        std::string Base = Dir + "/" + Name;
        // Read once, so the last picture and the fate printed below agree.
        const bool Running = FBoard->Process().Running();
        if (Running) Keep("last", Shot());
        Keep("screen", FBoard->Screen());
        // Leftovers of an earlier run are removed before saving, since this run may not have kept
        // a picture under each name.
        for (const char* Old : {"first", "before", "after", "off", "step", "held", "end", "timeout", "last", "screen"})
            std::remove((Base + "." + Old + ".ppm").c_str());
        FShots.Save(Base);
        // A program that has ended has its status ready, so a zero wait is enough and the result
        // can be dereferenced.
        const std::string Fate = Running ? "still running" : DescribeStatus(*FBoard->Process().WaitForExit({}));
        std::printf("[ e2e ] screenshots in %s.*.ppm\n[ e2e ] the program: %s\n[ e2e ] program stdout:\n%s\n"
                    "[ e2e ] program stderr:\n%s\n%s\n",
                    Base.c_str(), Fate.c_str(), Stdout().c_str(), Stderr().c_str(), FBoard->Log().c_str());
    }
    // FShots outlives the board; its callback tests FBoard and gives an empty image from here on.
    FBoard.reset();
}

}  // namespace e2e
