/*
 * Runs a Windows program under Wine on an X server of its own and watches it from outside through
 * an Xlib connection. Construction brings up the server, then the connection, then the program, as
 * each needs the one before. The process id ties the rest together: it picks out the program's
 * windows, and it is cleared once the exit has been collected.
 */
#include "WineProgram.h"

#include <X11/Xatom.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "Process.h"
#include "WineBoard.h"
#include "XWindow.h"

namespace e2e {

namespace {

// Windows of the program come and go between a look at the tree and a look at one of them.
int IgnoreGoneWindows(Display*, XErrorEvent*) { return 0; }

}  // namespace

WineProgram::WineProgram(const std::vector<std::string>& Argv, const std::string& Prefix)
{
    FServer = std::make_unique<XServer>();
    FDisplay = XOpenDisplay(FServer->DisplayName().c_str());
    if (!FDisplay) throw std::runtime_error("cannot connect to Xvfb at " + FServer->DisplayName());
    // Xlib's default handler ends the process on a protocol error, such as asking about a window
    // just destroyed. The handler is process-wide, not per connection.
    XSetErrorHandler(IgnoreGoneWindows);
    if (Prefix.empty()) FOwnPrefix = std::make_unique<PrefixCopy>();
    std::vector<std::string> Command = {WineCommand()};
    Command.insert(Command.end(), Argv.begin(), Argv.end());
    FPid =
        Spawn(Command, WineEnvironment(FServer->DisplayName(), "en_US.UTF-8", FOwnPrefix ? FOwnPrefix->Path() : Prefix),
              FDir.File("stdout.txt"), FDir.File("stderr.txt"));
}

WineProgram::~WineProgram()
{
    // After a successful WaitForExit the id is -1, so a collected process is not ended again.
    if (FPid > 0) EndProcess(FPid, true);
    if (FDisplay) XCloseDisplay(FDisplay);
}

// Looks at least once, even with a zero timeout. At the deadline it returns what the last look
// found, which may be fewer than Count.
std::vector<Window> WineProgram::WaitForWindows(const std::string& Title, std::size_t Count,
                                                std::chrono::milliseconds Timeout)
{
    auto Deadline = std::chrono::steady_clock::now() + Timeout;
    for (;;) {
        std::vector<Window> Found;
        Window Root = DefaultRootWindow(FDisplay), Parent = 0, *Children = nullptr;
        unsigned N = 0;
        if (XQueryTree(FDisplay, Root, &Root, &Parent, &Children, &N)) {
            for (unsigned I = 0; I < N; ++I) {
                // _NET_WM_NAME first, then the older WM_NAME if that is missing.
                std::optional<std::string> Name = WindowTitle(FDisplay, Children[I], true);
                if (!Name) Name = WindowTitle(FDisplay, Children[I], false);
                std::vector<unsigned long> P = Property32(FDisplay, Children[I], "_NET_WM_PID", XA_CARDINAL);
                if (Name && *Name == Title && P.size() == 1 && static_cast<pid_t>(P[0]) == FPid &&
                    IsMapped(FDisplay, Children[I]))
                    Found.push_back(Children[I]);
            }
            if (Children) XFree(Children);
        }
        if (Found.size() >= Count || std::chrono::steady_clock::now() > Deadline) return Found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::optional<int> WineProgram::WaitForExit(std::chrono::milliseconds Timeout)
{
    // Unqualified, the name would find this member instead of the free function.
    std::optional<int> Ws = ::e2e::WaitForExit(FPid, Timeout);
    if (Ws) FPid = -1;
    return Ws;
}

}  // namespace e2e
