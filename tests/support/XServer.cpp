/*
 * Starts Xvfb and learns from a pipe which display it took. The constructor returns only once a
 * whole line has arrived, so DisplayName is usable from then on. If none comes, it ends the
 * process and throws with the log.
 */
#include "XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace e2e {

namespace {

constexpr auto ReadyTimeout = std::chrono::seconds(10);

std::string FindXvfb()
{
    for (const char* P : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
        if (access(P, X_OK) == 0) return P;
    throw std::runtime_error("Xvfb not found (install the xvfb package: scripts/deps.sh)");
}

}  // namespace

XServer::XServer(const XServerOptions& Options)
{
    int Fds[2];
    // Close-on-exec keeps both ends out of other programs the test starts; the write end is handed
    // to Spawn by number for Xvfb.
    if (pipe2(Fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed: " + std::string(std::strerror(errno)));
    std::string Screen =
        std::to_string(Options.Width) + "x" + std::to_string(Options.Height) + "x" + std::to_string(Options.Depth);
    std::vector<std::string> Argv = {
        FindXvfb(), "-displayfd", std::to_string(Fds[1]), "-screen", "0", Screen, "-dpi", "96", "-nolisten",
        "tcp",      "-noreset"};
    Argv.insert(Argv.end(), Options.Extra.begin(), Options.Extra.end());
    try {
        FPid = Spawn(Argv, EnvironmentWithout({}), FDir.File("xvfb.log"), FDir.File("xvfb.log"), Fds[1]);
    } catch (...) {
        close(Fds[0]);
        close(Fds[1]);
        throw;
    }
    // While the test held a write end too, the read below would never see end of file if Xvfb
    // died.
    close(Fds[1]);

    // Xvfb writes the display number and a newline once it accepts connections.
    std::string Got;
    auto Deadline = std::chrono::steady_clock::now() + ReadyTimeout;
    while (Got.find('\n') == std::string::npos) {
        auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
        pollfd P{Fds[0], POLLIN, 0};
        // The 10 s cover the whole wait: each turn polls only for what is left, and an interrupted
        // poll goes round again with the time recomputed. With nothing left, R and N are 0 and the
        // loop breaks.
        int R = Left.count() > 0 ? poll(&P, 1, static_cast<int>(Left.count())) : 0;
        if (R < 0 && errno == EINTR) continue;
        char Buf[32];
        ssize_t N = R > 0 ? read(Fds[0], Buf, sizeof Buf) : 0;
        if (N <= 0) break;  // timed out, or Xvfb closed the pipe (it died)
        Got.append(Buf, static_cast<std::size_t>(N));
    }
    close(Fds[0]);
    if (Got.find('\n') == std::string::npos) {
        EndProcess(FPid, false);
        FPid = -1;
        throw std::runtime_error("Xvfb did not become ready within 10 s; its output:\n" + Log());
    }
    // "99\n" becomes ":99".
    FDisplay = std::string(":").append(Got, 0, Got.find('\n'));
}

XServer::~XServer() { EndProcess(FPid, true); }

void XServer::Kill()
{
    EndProcess(FPid, false);
    // Forgetting the PID keeps the destructor from passing on a number the system may have given
    // to another process.
    FPid = -1;
}

}  // namespace e2e
