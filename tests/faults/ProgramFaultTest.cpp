// The real program when the machine fails it: no display, a display that goes away, no font.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "tests/soak/ChildProcess.h"
#include "tests/soak/XProbe.h"

using namespace std::chrono_literals;

namespace {

const std::vector<std::string> NoDisplayVars = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};

// An exit of its own making with a message, not a signal and not silence.
void ExpectCleanFailure(const std::optional<TChildEnd>& End, const std::string& Err)
{
    ASSERT_TRUE(End.has_value()) << "the program did not end; stderr: " << Err;
    EXPECT_EQ(End->Signal, 0) << "killed by signal " << End->Signal << "; stderr: " << Err;
    EXPECT_TRUE(End->Exited);
    EXPECT_NE(End->Code, 0) << "stderr: " << Err;
    EXPECT_FALSE(Err.empty());
}

TEST(ProgramFaults, NoDisplayEndsWithAMessage)
{
    TChildProcess Program({LETTERBOARD_PROGRAM}, {}, NoDisplayVars);
    auto End = Program.WaitFor(10s);
    std::string Err = Program.Stderr();
    ExpectCleanFailure(End, Err);
    EXPECT_NE(Err.find("no display"), std::string::npos) << Err;
}

TEST(ProgramFaults, DisplayGoingAwayEndsTheProgram)
{
    auto Server = std::make_unique<TPrivateXServer>();
    TChildProcess Program({LETTERBOARD_PROGRAM}, {{"DISPLAY", Server->Display()}},
                          {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    Display* D = XOpenDisplay(Server->Display().c_str());
    ASSERT_NE(D, nullptr);
    auto Window = WaitForWindow(D, "Form1", 15s);
    XCloseDisplay(D);
    ASSERT_TRUE(Window.has_value()) << "the window did not appear; stderr: " << Program.Stderr();
    Server->Stop();
    auto End = Program.WaitFor(5s);
    std::string Err = Program.Stderr();
    ExpectCleanFailure(End, Err);
    EXPECT_NE(Err.find(Server->Display()), std::string::npos) << "the message should name the display: " << Err;
}

TEST(ProgramFaults, NoUsableFontNamesTheWantedFont)
{
    std::filesystem::path Config =
        std::filesystem::temp_directory_path() / ("letterboard-nofont-" + std::to_string(getpid()) + ".conf");
    std::ofstream(Config) << "<fontconfig></fontconfig>\n";
    TPrivateXServer Server;
    TChildProcess Program({LETTERBOARD_PROGRAM}, {{"DISPLAY", Server.Display()}, {"FONTCONFIG_FILE", Config.string()}},
                          {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    auto End = Program.WaitFor(15s);
    std::string Err = Program.Stderr();
    std::filesystem::remove(Config);
    ExpectCleanFailure(End, Err);
    EXPECT_NE(Err.find("'MS Sans Serif'"), std::string::npos) << Err;
}

}  // namespace
