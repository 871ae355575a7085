// Started where no window can be opened: a clear message and a failing exit code, not a crash.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "Program.h"

namespace e2e {
namespace {

std::string Lower(std::string S)
{
    std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    return S;
}

// Says: what the message must hold, compared without regard to case.
void ExpectFailsWithDisplayMessage(const std::vector<std::string>& Add, const std::string& Says)
{
    Program P(ProgramEnvironment(Add));
    std::optional<int> Ws = P.WaitForExit(milliseconds(3000 * SlowFactor));
    ASSERT_TRUE(Ws.has_value()) << "still running after " << 3000 * SlowFactor << " ms";
    std::string Err = P.Stderr();
    EXPECT_TRUE(WIFEXITED(*Ws)) << "the program " << DescribeStatus(*Ws) << "; stderr:\n" << Err;
    EXPECT_NE(WIFEXITED(*Ws) ? WEXITSTATUS(*Ws) : 0, 0) << "exit code 0 without a display";
    EXPECT_NE(Lower(Err).find(Says), std::string::npos) << "stderr does not say '" << Says << "':\n" << Err;
    EXPECT_EQ(Err.find("Sanitizer"), std::string::npos) << Err;
    EXPECT_EQ(Err.find("runtime error"), std::string::npos) << Err;
    EXPECT_EQ(P.Stdout(), "");
}

TEST(LetterBoardWithoutDisplay, NoDisplaySetExitsNonZeroWithMessage)
{
    ExpectFailsWithDisplayMessage({}, "no display");  // DISPLAY and WAYLAND_DISPLAY removed
}

TEST(LetterBoardWithoutDisplay, UnreachableDisplayExitsNonZeroWithMessage)
{
    ExpectFailsWithDisplayMessage({"DISPLAY=:59999"}, "display");  // no server listens there
}

// A Wayland display nobody serves: the Wayland host says it cannot reach it.
TEST(LetterBoardWithoutDisplay, UnreachableWaylandDisplayExitsNonZeroWithMessage)
{
    ExpectFailsWithDisplayMessage({"WAYLAND_DISPLAY=wayland-59999"}, "display");
}

// The Wayland client library is loaded only for a Wayland display; one that cannot be loaded (here
// a file of its name that is no library, found first) is named in the message.
TEST(LetterBoardWithoutDisplay, WaylandLibraryThatCannotBeLoadedExitsNonZeroWithMessage)
{
    TempDir Libraries;
    std::ofstream(Libraries.File("libwayland-client.so.0")) << "not a library\n";
    ExpectFailsWithDisplayMessage({"WAYLAND_DISPLAY=wayland-59999", "LD_LIBRARY_PATH=" + Libraries.Path()},
                                  Lower("cannot use Wayland: " + Libraries.File("libwayland-client.so.0")));
}

}  // namespace
}  // namespace e2e
