#include "Program.h"

#include <cstdlib>

#ifndef LETTERBOARD_EXE
#error "LETTERBOARD_EXE must name the program under test"
#endif

namespace e2e {

namespace {

std::vector<std::string> WithPath(const std::vector<std::string>& Args)
{
    std::vector<std::string> Argv = {LETTERBOARD_EXE};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    return Argv;
}

}  // namespace

std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& Add)
{
    const char* Asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> All = Add;
    All.push_back(std::string("ASAN_OPTIONS=") + (Asan && *Asan ? std::string(Asan) + ":" : "") + "detect_leaks=1");
    // No inherited session bus either: a test that wants one gives its own, which replaces any other.
    std::vector<std::string> Remove = {"DISPLAY", "WAYLAND_DISPLAY", "ASAN_OPTIONS", "DBUS_SESSION_BUS_ADDRESS"};
    for (const std::string& Entry : Add) Remove.push_back(Entry.substr(0, Entry.find('=')));
    return EnvironmentWithout(Remove, All);
}

const char* ProgramPath() { return LETTERBOARD_EXE; }

Program::Program(const std::vector<std::string>& Env, const std::vector<std::string>& Args) : Child(WithPath(Args), Env)
{
}

XLaunch ProgramOnX(const XServerOptions& Server)
{
    XLaunch L;
    L.Server = Server;
    L.Start = [](const std::string& DisplayName) {
        return std::make_unique<Program>(ProgramEnvironment({"DISPLAY=" + DisplayName}));
    };
    // A fixed palette's nearest to the form's colour may be white.
    L.FormColourSlack = 16;
    return L;
}

}  // namespace e2e
