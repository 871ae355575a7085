/*
 * Brings up a session bus and the accessibility launcher in a temporary directory and runs
 * command-line tools against them. The constructor starts the bus, waits for its socket, starts
 * the launcher and polls until org.a11y.Bus has an owner, so later calls find both ready. Queries,
 * the switch and the client all go through Tool, which runs one process to its end and returns its
 * output; StartClient alone leaves its process running. All the processes after the bus get the
 * same private bus address, display and runtime directory.
 */
#include "AtSpiDesktop.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {

// One budget for both waits in the constructor, not ten seconds for each.
constexpr std::chrono::milliseconds StartTimeout{10000};

}  // namespace

// A final newline adds no empty line, while blank lines inside are kept: "a\n\nb\n" gives "a", ""
// and "b", and an empty text gives none.
std::vector<std::string> Lines(const std::string& Text)
{
    std::vector<std::string> Out;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);) Out.push_back(Line);
    return Out;
}

AtSpiDesktop::AtSpiDesktop(const std::string& XDisplay) : FXDisplay(XDisplay)
{
    FAddress = "unix:path=" + FDir.File("bus");
    // Mode 0700 because a runtime directory must belong to its user alone.
    mkdir(FDir.File("runtime").c_str(), 0700);
    FBus = Spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + FAddress},
                 EnvironmentWithout({"DBUS_SESSION_BUS_ADDRESS"}), FDir.File("bus.out"), FDir.File("bus.log"));
    FLauncher = -1;
    const auto Deadline = std::chrono::steady_clock::now() + StartTimeout;
    // Asks the bus daemon itself whether the name is taken. An error reply lacks "boolean true"
    // and so counts as not yet, which keeps the loop below polling.
    auto Owned = [this](const char* Name) {
        return Tool({"/usr/bin/dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                     "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", std::string("string:") + Name})
                   .find("boolean true") != std::string::npos;
    };
    struct stat Info {};
    // The daemon creates the socket file when it starts listening; the launcher needs a bus to
    // connect to, so it must not start sooner.
    while (stat(FDir.File("bus").c_str(), &Info) != 0) {
        if (std::chrono::steady_clock::now() > Deadline) throw std::runtime_error("no session bus:\n" + Log());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<std::string> LauncherEnv = Environment();
    LauncherEnv.push_back("DISPLAY=" + FXDisplay);
    LauncherEnv.push_back("XDG_RUNTIME_DIR=" + FDir.File("runtime"));
    // The variables named for removal are the ones supplied in LauncherEnv, so the desktop running
    // the tests does not compete with the private values.
    FLauncher = Spawn({"/usr/libexec/at-spi-bus-launcher"},
                      EnvironmentWithout({"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "DISPLAY"}, LauncherEnv),
                      FDir.File("launcher.out"), FDir.File("launcher.log"));
    while (!Owned("org.a11y.Bus")) {
        if (std::chrono::steady_clock::now() > Deadline) throw std::runtime_error("no accessibility bus:\n" + Log());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

AtSpiDesktop::~AtSpiDesktop()
{
    // The launcher goes before the bus it is connected to. The pids start at -1, and only a
    // positive one is ended.
    if (FLauncher > 0) EndProcess(FLauncher, true);
    if (FBus > 0) EndProcess(FBus, true);
}

// The output files have fixed names, so calls must not overlap. A tool still running after 30
// seconds is ended, and what it had written by then is returned, stdout first and stderr after it.
std::string AtSpiDesktop::Tool(const std::vector<std::string>& Argv)
{
    std::vector<std::string> Env = Environment();
    Env.push_back("DISPLAY=" + FXDisplay);
    Env.push_back("XDG_RUNTIME_DIR=" + FDir.File("runtime"));
    Env = EnvironmentWithout({"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "DISPLAY"}, Env);
    pid_t Pid = Spawn(Argv, Env, FDir.File("tool.out"), FDir.File("tool.err"));
    std::optional<int> Ws = WaitForExit(Pid, std::chrono::milliseconds(30000));
    if (!Ws) EndProcess(Pid, false);
    return ReadFile(FDir.File("tool.out")) + ReadFile(FDir.File("tool.err"));
}

// Works only while org.a11y.Bus has an owner, which the constructor has waited for. The value
// travels as a variant, for example "variant:boolean:true".
void AtSpiDesktop::SetEnabled(bool Enabled)
{
    Tool({"/usr/bin/dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
          "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
          std::string("variant:boolean:") + (Enabled ? "true" : "false")});
}

std::vector<std::string> AtSpiDesktop::Client(const std::vector<std::string>& Args)
{
    std::vector<std::string> Argv = {"/usr/bin/python3", ATSPI_CLIENT};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    return Lines(Tool(Argv));
}

// The caller has to end the returned process, as the destructor knows only the bus and the
// launcher. Errors go to a second file, OutputPath with ".err" added.
pid_t AtSpiDesktop::StartClient(const std::vector<std::string>& Args, const std::string& OutputPath)
{
    // Python holds back output that goes to a file; -u makes each line readable while the client
    // still runs.
    std::vector<std::string> Argv = {"/usr/bin/python3", "-u", ATSPI_CLIENT};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    std::vector<std::string> Env = Environment();
    Env.push_back("DISPLAY=" + FXDisplay);
    Env.push_back("XDG_RUNTIME_DIR=" + FDir.File("runtime"));
    Env = EnvironmentWithout({"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "DISPLAY"}, Env);
    return Spawn(Argv, Env, OutputPath, OutputPath + ".err");
}

std::string AtSpiDesktop::Log() const
{
    return "session bus:\n" + ReadFile(FDir.File("bus.log")) + "launcher:\n" + ReadFile(FDir.File("launcher.log"));
}

}  // namespace e2e
