/*
 * Runs one program on its own X server for each test and judges how it starts and closes. SetUp
 * goes from server to connection to program to window, each step needing the one before, and ends
 * once a screenshot shows the form painted. Tests then poll screenshots through FShots and may
 * close the window with WM_DELETE_WINDOW. TearDown also has to cope with a SetUp that stopped
 * halfway; it writes out the evidence of a failure before it takes everything down in reverse
 * order.
 */
#include "AppFixture.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "ImageChecks.h"
#include "Pointer.h"

namespace e2e {

void LetterBoardTest::SetUp()
{
    FServer = std::make_unique<XServer>(ServerOptions());
    FDisplay = XOpenDisplay(FServer->DisplayName().c_str());
    ASSERT_NE(FDisplay, nullptr) << "cannot connect to Xvfb at " << FServer->DisplayName();
    ASSERT_TRUE(HasXTest(FDisplay)) << "Xvfb has no XTEST extension";
    // The pointer starts away from the window, as a user's would before reaching for it.
    MoveTo(FDisplay, 5, 5);
    // Runs with the display connected and the program not yet started, so what it sets up there is
    // in place when the program first looks.
    BeforeLaunch();

    std::vector<std::string> Env = MoreEnvironment();
    Env.push_back("DISPLAY=" + ProgramDisplay(*FServer));
    FProgram = std::make_unique<Program>(ProgramEnvironment(Env));

    // Finding the window and painting it share this one deadline.
    auto Deadline = std::chrono::steady_clock::now() + WindowTimeout;
    FWindow = WaitForWindow(FDisplay, *FProgram, "Form1", WindowTimeout);
    // Asked before the window is checked, so a program that died early is reported with its exit
    // status and not merely as a missing window.
    if (auto Ws = FProgram->Ended())
        FAIL() << "the program ended before showing its window: " << DescribeStatus(*Ws) << "\nstderr:\n" << Stderr();
    ASSERT_NE(FWindow, None) << "no mapped window titled Form1 of pid " << FProgram->Pid()
                             << " appeared in time; stderr:\n"
                             << Stderr();
    FOrigin = RootGeometry(FDisplay, FWindow);

    // Painted: the form's colour in the middle, and nothing changing any more.
    auto Left = std::chrono::duration_cast<milliseconds>(Deadline - std::chrono::steady_clock::now());
    bool Painted = false;
    // Near it: a screen of fewer colours shows the nearest it has.
    Image First = WaitFor(
        [](const Image& I) {
            // The emptiness test must come first, since At needs pixels to read. In a 500 by 400
            // window the point looked at is (300, 200).
            return !I.Pixels.empty() && Near(I.At(I.Width * 3 / 5, I.Height / 2), 0xF0F0F0, FormColourSlack);
        },
        Painted, std::max(Left, milliseconds(1000)));
    // Kept before the assertion, which leaves SetUp when it fails, so the picture of an unpainted
    // window is saved as well.
    Keep("first", First);
    ASSERT_TRUE(Painted) << "the window was not painted in the form's colour within 10 s";
}

Image LetterBoardTest::WaitFor(const std::function<bool(const Image&)>& Want, bool& Met, milliseconds Timeout)
{
    return FShots.WaitFor(Want, Met, Timeout);
}

std::optional<int> LetterBoardTest::CloseAndWait()
{
    // An empty result also stands for a program that was never started or had already ended; no
    // close is sent then.
    if (!FProgram || !FProgram->Running()) return std::nullopt;
    SendDeleteWindow(FDisplay, FWindow);
    return FProgram->WaitForExit(CloseTimeout);
}

void LetterBoardTest::ExpectCleanClose()
{
    std::optional<int> Ws = CloseAndWait();
    // Has to be fatal: the lines below dereference Ws.
    ASSERT_TRUE(Ws.has_value()) << "still running " << CloseTimeout.count() << " ms after WM_DELETE_WINDOW";
    // WEXITSTATUS means something only after a normal exit, so a program killed by a signal fails
    // on the first half.
    EXPECT_TRUE(WIFEXITED(*Ws) && WEXITSTATUS(*Ws) == 0) << "the program " << DescribeStatus(*Ws);
    EXPECT_EQ(Stdout(), "") << "the program wrote to stdout";
    EXPECT_EQ(Stderr(), "") << "the program wrote to stderr";
}

void LetterBoardTest::TearDown()
{
    if (HasFailure()) {
        const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Beside the test binary's working directory, which ctest sets to the suite's build folder.
        std::error_code Ignored;
        // The error_code overloads keep a file system error from throwing out of TearDown.
        std::string Dir = (std::filesystem::current_path(Ignored) / "artifacts").string();
        std::filesystem::create_directories(Dir, Ignored);
        std::string Base = Dir + "/" + Info->test_suite_name() + "." + Info->name();
        // A last picture needs the connection, the window and a live program, and a SetUp that
        // failed early may have left some of them unset.
        if (FDisplay && FWindow != None && FProgram && FProgram->Running()) Keep("last", Shot());
        // Pictures of an earlier run go first; this run may not save one under every name, and an
        // old file would pass for a new one.
        for (const char* Old : {"first", "before", "after", "off", "step", "end", "timeout", "last"})
            std::remove((Base + "." + Old + ".ppm").c_str());
        FShots.Save(Base);
        std::string Out = Stdout(), Err = Stderr();
        std::printf("[ e2e ] screenshots in %s.*.ppm\n[ e2e ] program stdout:\n%s\n[ e2e ] program stderr:\n%s\n",
                    Base.c_str(), Out.c_str(), Err.c_str());
        if (FServer) std::printf("[ e2e ] Xvfb output:\n%s\n", FServer->Log().c_str());
    }
    // The server goes last: XCloseDisplay still talks to it, and by default Xlib ends the whole
    // process when the connection is lost.
    FProgram.reset();
    if (FDisplay) XCloseDisplay(FDisplay);
    FDisplay = nullptr;
    FServer.reset();
}

}  // namespace e2e
