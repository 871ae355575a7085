// The real program when the machine fails it: a display that goes away, no font. (Started with no
// display at all: tests/e2e/NoDisplayTest.cpp.)
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <fstream>

#include "Program.h"
#include "XServer.h"

using namespace std::chrono_literals;

namespace {

using e2e::DescribeStatus;
using e2e::Program;
using e2e::ProgramEnvironment;

// An exit of its own making with a message, not a signal and not silence.
void ExpectCleanFailure(Program& P)
{
    std::optional<int> Ws = P.WaitForExit(15s * e2e::SlowFactor);
    std::string Err = P.Stderr();
    ASSERT_TRUE(Ws.has_value()) << "the program did not end; stderr: " << Err;
    EXPECT_TRUE(WIFEXITED(*Ws)) << "the program " << DescribeStatus(*Ws) << "; stderr: " << Err;
    EXPECT_NE(WIFEXITED(*Ws) ? WEXITSTATUS(*Ws) : 0, 0) << "stderr: " << Err;
    EXPECT_FALSE(Err.empty());
    EXPECT_EQ(Err.find("Sanitizer"), std::string::npos) << Err;
}

TEST(ProgramFaults, DisplayGoingAwayEndsTheProgram)
{
    e2e::XServer Server;
    Program P(ProgramEnvironment({"DISPLAY=" + Server.DisplayName()}));
    Display* D = XOpenDisplay(Server.DisplayName().c_str());
    ASSERT_NE(D, nullptr);
    Window W = e2e::WaitForWindow(D, P, "Form1", 15s * e2e::SlowFactor);
    XCloseDisplay(D);
    ASSERT_NE(W, None) << "the window did not appear; stderr: " << P.Stderr();
    Server.Kill();
    ExpectCleanFailure(P);
    // One line, the program's own report of the failure, as any host's failure is reported.
    const std::string Said = ": lost the connection to display " + Server.DisplayName() + "\n";
    const std::string Err = P.Stderr();
    EXPECT_TRUE(Err.ends_with(Said) && Err.find('\n') == Err.size() - 1) << "stderr: " << Err;
}

TEST(ProgramFaults, NoUsableFontNamesTheWantedFont)
{
    e2e::TempDir Dir;
    std::string Config = Dir.File("nofont.conf");
    std::ofstream(Config) << "<fontconfig></fontconfig>\n";
    e2e::XServer Server;
    Program P(ProgramEnvironment({"DISPLAY=" + Server.DisplayName(), "FONTCONFIG_FILE=" + Config}));
    ExpectCleanFailure(P);
    EXPECT_NE(P.Stderr().find("'MS Sans Serif'"), std::string::npos) << P.Stderr();
}

}  // namespace
