#include "Program.h"

#include <cstdlib>
#include <thread>

#include "XWindow.h"

#ifndef LETTERBOARD_EXE
#error "LETTERBOARD_EXE must name the program under test"
#endif
#ifndef TEST_LSAN_SUPPRESSIONS
#error "TEST_LSAN_SUPPRESSIONS must name the LeakSanitizer suppressions file"
#endif

namespace e2e {

std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& Add)
{
    const char* Asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> All = Add;
    All.push_back(std::string("ASAN_OPTIONS=") + (Asan && *Asan ? std::string(Asan) + ":" : "") + "detect_leaks=1");
    const char* Lsan = std::getenv("LSAN_OPTIONS");
    All.push_back(std::string("LSAN_OPTIONS=") + (Lsan && *Lsan ? std::string(Lsan) + ":" : "") +
                  "suppressions=" TEST_LSAN_SUPPRESSIONS ":print_suppressions=0");
    return EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "ASAN_OPTIONS", "LSAN_OPTIONS"}, All);
}

const char* ProgramPath() { return LETTERBOARD_EXE; }

Program::Program(const std::vector<std::string>& Env, const std::vector<std::string>& Args)
{
    std::vector<std::string> Argv = {LETTERBOARD_EXE};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    FPid = Spawn(Argv, Env, FDir.File("stdout.txt"), FDir.File("stderr.txt"));
}

Program::~Program() { Kill(); }

bool Program::Running()
{
    if (!FStatus) WaitForExit(std::chrono::milliseconds(0));
    return !FStatus;
}

std::optional<int> Program::WaitForExit(std::chrono::milliseconds Timeout)
{
    if (!FStatus) FStatus = e2e::WaitForExit(FPid, Timeout);
    return FStatus;
}

void Program::Kill()
{
    if (!FStatus) FStatus = EndProcess(FPid, false);
}

Window WaitForWindow(Display* D, Program& P, const std::string& Title, std::chrono::milliseconds Timeout)
{
    auto Deadline = std::chrono::steady_clock::now() + Timeout;
    Window W = None;
    for (;;) {
        if (W == None) W = FindTopLevel(D, Title, P.Pid());
        if (W != None && IsMapped(D, W)) return W;
        if (!P.Running() || std::chrono::steady_clock::now() >= Deadline) return None;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace e2e
