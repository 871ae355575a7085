#include "WineProgram.h"

#include <X11/Xatom.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "Process.h"
#include "WineBoard.h"
#include "XWindow.h"

namespace e2e {

namespace {

std::vector<std::string> EnvironmentFor(const std::string& DisplayName, const std::string& Prefix)
{
    std::vector<std::string> Env = WineEnvironment(DisplayName, "en_US.UTF-8");
    if (!Prefix.empty())
        for (std::string& V : Env)
            if (V.rfind("WINEPREFIX=", 0) == 0) V = "WINEPREFIX=" + Prefix;
    return Env;
}

// Windows of the program come and go between a look at the tree and a look at one of them.
int IgnoreGoneWindows(Display*, XErrorEvent*) { return 0; }

}  // namespace

WineProgram::WineProgram(const std::vector<std::string>& Argv, const std::string& Prefix)
{
    FServer = std::make_unique<XServer>();
    FDisplay = XOpenDisplay(FServer->DisplayName().c_str());
    if (!FDisplay) throw std::runtime_error("cannot connect to Xvfb at " + FServer->DisplayName());
    XSetErrorHandler(IgnoreGoneWindows);
    std::vector<std::string> Command = {WineCommand()};
    Command.insert(Command.end(), Argv.begin(), Argv.end());
    FPid = Spawn(Command, EnvironmentFor(FServer->DisplayName(), Prefix), FDir.File("stdout.txt"),
                 FDir.File("stderr.txt"));
}

WineProgram::~WineProgram()
{
    if (FPid > 0) EndProcess(FPid, true);
    if (FDisplay) XCloseDisplay(FDisplay);
}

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
    std::optional<int> Ws = ::e2e::WaitForExit(FPid, Timeout);
    if (Ws) FPid = -1;
    return Ws;
}

PrefixCopy::PrefixCopy()
{
    namespace fs = std::filesystem;
    const char* Run = std::getenv("WINEPREFIX");
    if (!Run || !*Run) throw std::runtime_error("WINEPREFIX is not set: run these tests through ctest");
    std::string Template = (fs::temp_directory_path() / "letterboard-prefix-XXXXXX").string();
    if (!mkdtemp(Template.data())) throw std::runtime_error("cannot make a folder for a prefix");
    FPath = Template;
    fs::path From = Run, To = FPath;
    // The registry and the stamp that keeps Wine from updating the prefix are the copy's own.
    for (const char* File : {"system.reg", "user.reg", "userdef.reg", ".update-timestamp"})
        fs::copy_file(From / File, To / File);
    fs::create_directory_symlink(fs::absolute(From / "drive_c"), To / "drive_c");
    fs::create_directory(To / "dosdevices");
    fs::create_directory_symlink("../drive_c", To / "dosdevices" / "c:");
    fs::create_directory_symlink("/", To / "dosdevices" / "z:");
}

PrefixCopy::~PrefixCopy()
{
    // Only this prefix's wineserver: WINEPREFIX names it.
    std::string Server = WineCommand() + "server";
    pid_t Pid =
        Spawn({Server, "-k"}, EnvironmentWithout({"WINEPREFIX"}, {"WINEPREFIX=" + FPath}), "/dev/null", "/dev/null");
    WaitForExit(Pid, std::chrono::milliseconds(10000));
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);  // the links go, not what they point to
}

void PrefixCopy::SetUserValue(const std::string& Key, const std::string& Name, const std::string& Value)
{
    // user.reg is text: a "[Key] stamp" line heads each key, "\"Name\"=\"Value\"" lines follow it.
    std::string File = FPath + "/user.reg", Text = ReadFile(File), Escaped;
    for (char C : Key) Escaped += C == '\\' ? std::string("\\\\") : std::string(1, C);
    std::size_t Head = Text.find("\n[" + Escaped + "] ");
    if (Head == std::string::npos) throw std::runtime_error("user.reg has no key " + Key);
    std::size_t Body = Text.find('\n', Head + 1) + 1, End = Text.find("\n[", Body);
    std::string Line = "\"" + Name + "\"=\"" + Value + "\"\n";
    std::size_t Old = Text.find("\n\"" + Name + "\"=", Body - 1);
    if (Old != std::string::npos && Old < End) {
        std::size_t OldEnd = Text.find('\n', Old + 1);
        Text.replace(Old + 1, OldEnd - Old, Line);
    } else {
        Text.insert(Body, Line);
    }
    std::FILE* Out = std::fopen(File.c_str(), "wb");
    if (!Out || std::fwrite(Text.data(), 1, Text.size(), Out) != Text.size() || std::fclose(Out) != 0)
        throw std::runtime_error("cannot write " + File);
}

}  // namespace e2e
