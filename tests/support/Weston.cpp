#include "Weston.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {

constexpr const char* Socket = "wayland-e2e";
constexpr auto ReadyTimeout = std::chrono::seconds(10);

}  // namespace

Weston::Weston(const std::string& XDisplay, int Scale, int SecondScale)
{
    // A plain background and no panel, so the board's face is the only one of its colour; no
    // screen blanking while a slow test runs.
    {
        std::ofstream Ini(FDir.File("weston.ini"));
        Ini << "[core]\nidle-time=0\n[shell]\nbackground-color=0xff203040\nbackground-image=/nonexistent\n"
               "panel-position=none\nlocking=false\nanimation=none\nstartup-animation=none\n";
        // The x11 back end names its outputs X1, X2, ... and lays them out left to right.
        if (SecondScale > 0)
            Ini << "[output]\nname=X1\nscale=" << Scale << "\n[output]\nname=X2\nscale=" << SecondScale << "\n";
    }
    chmod(FDir.Path().c_str(), 0700);  // libwayland refuses a runtime directory others can read
    // --debug offers the debug protocol, through which a failing test reads weston's scene graph.
    std::vector<std::string> Argv = {"/usr/bin/weston", "--socket=" + std::string(Socket), "--idle-time=0",
                                     "--config=" + FDir.File("weston.ini"), "--debug"};
    std::vector<std::string> Env =
        EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}, {"XDG_RUNTIME_DIR=" + FDir.Path()});
    if (XDisplay.empty()) {
        Argv.insert(Argv.end(), {"--backend=headless-backend.so"});
    } else {
        // Software rendering: the same pixels as its GL renderer gives, without a GL stack to load.
        Argv.insert(Argv.end(), {"--backend=x11-backend.so", "--use-pixman", "--width=1024", "--height=768"});
        if (SecondScale > 0)
            Argv.push_back("--output-count=2");
        else
            Argv.push_back("--scale=" + std::to_string(Scale));
        Env.push_back("DISPLAY=" + XDisplay);
    }
    if (access(Argv[0].c_str(), X_OK) != 0)
        throw std::runtime_error("weston not found (install the weston package: scripts/deps.sh)");
    FPid = Spawn(Argv, Env, FDir.File("weston.log"), FDir.File("weston.log"));
    // Clients may connect once the socket is there; weston listens on it from the moment it exists.
    auto Deadline = std::chrono::steady_clock::now() + ReadyTimeout;
    while (access(FDir.File(Socket).c_str(), F_OK) != 0) {
        if (WaitForExit(FPid, std::chrono::milliseconds(0)) || std::chrono::steady_clock::now() > Deadline) {
            EndProcess(FPid, false);
            FPid = -1;
            throw std::runtime_error("weston did not open its socket within 10 s; its output:\n" + Log());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

Weston::~Weston() { EndProcess(FPid, true); }

void Weston::Stop() { kill(FPid, SIGSTOP); }

void Weston::Continue() { kill(FPid, SIGCONT); }

std::string Weston::SceneGraph() const
{
    constexpr const char* Tool = "/usr/bin/weston-debug";
    if (access(Tool, X_OK) != 0) return "(no weston-debug to ask)";
    const std::string Out = FDir.File("scene-graph.txt");
    pid_t Pid = -1;
    try {
        Pid = Spawn({Tool, "scene-graph"},
                    EnvironmentWithout({"WAYLAND_DISPLAY", "WAYLAND_DEBUG"}, ClientEnvironment()), Out, Out);
    } catch (const std::runtime_error& E) {
        return E.what();
    }
    if (!WaitForExit(Pid, std::chrono::milliseconds(3000))) {
        EndProcess(Pid, false);
        return "(weston-debug gave no scene graph within 3 s)\n" + ReadFile(Out);
    }
    return ReadFile(Out);
}

std::vector<std::string> Weston::ClientEnvironment() const
{
    return {"WAYLAND_DISPLAY=" + std::string(Socket), "XDG_RUNTIME_DIR=" + FDir.Path()};
}

}  // namespace e2e
