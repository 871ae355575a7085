// A private Xvfb and child processes for tests: started with fork/exec, stopped by their own PID only.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Both classes fork, redirect the child's standard streams and exec, and each owns the one PID it
// started until its destructor kills and reaps it. TChildProcess watches its child without
// blocking: Running, WaitFor and Kill share one waitpid call whose result is kept in FEnd, and
// from then on the PID is left alone. TPrivateXServer blocks in its constructor until the server
// has written its display number to a pipe, so a constructed object has a display name ready for
// clients.
extern char** environ;

// How a child ended: exited with a code, or killed by a signal.
struct TChildEnd {
    // Code counts only when Exited is true; a child killed by signal 9 gives Exited false, Code 0,
    // Signal 9.
    bool Exited = false;
    int Code = 0;
    int Signal = 0;
};

class TChildProcess {
public:
    // Env: variables to set ("" to unset, via Unset); stderr goes to a file read by Stderr().
    TChildProcess(const std::vector<std::string>& Argv, const std::map<std::string, std::string>& Env = {},
                  const std::vector<std::string>& Unset = {})
    {
        // mkstemp writes the final name into this array, so it must be writable and is copied to
        // FStderrPath afterwards.
        char Template[] = "/tmp/letterboard-child-XXXXXX";
        int Fd = mkstemp(Template);
        if (Fd < 0) throw std::runtime_error("cannot make a temporary file");
        FStderrPath = Template;
        FPid = fork();
        if (FPid < 0) throw std::runtime_error("fork failed");
        if (FPid == 0) {
            // Unset goes first, so a name given in both lists ends up set. The test's own
            // environment is untouched.
            for (const auto& Name : Unset) unsetenv(Name.c_str());
            for (const auto& [Name, Value] : Env) setenv(Name.c_str(), Value.c_str(), 1);
            int Null = open("/dev/null", O_RDWR);
            dup2(Null, 0);
            dup2(Null, 1);
            dup2(Fd, 2);
            std::vector<char*> Args;
            for (const auto& A : Argv) Args.push_back(const_cast<char*>(A.c_str()));
            Args.push_back(nullptr);
            execvp(Args[0], Args.data());
            // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied
            // from the test; the parent sees Code 127.
            _exit(127);
        }
        close(Fd);
    }
    ~TChildProcess()
    {
        // With FEnd set the child is already reaped and its PID may belong to another process, so
        // it must not be signalled.
        if (FPid > 0 && !FEnd) {
            kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
        }
        unlink(FStderrPath.c_str());
    }
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    pid_t Pid() const { return FPid; }
    bool Running()
    {
        if (FEnd) return false;
        int WaitStatus = 0;
        // A successful waitpid reaps the child and cannot be repeated, so the status has to be
        // recorded here.
        if (waitpid(FPid, &WaitStatus, WNOHANG) == FPid) Record(WaitStatus);
        return !FEnd;
    }
    // Waits at most Limit; nothing when the child is still running then.
    std::optional<TChildEnd> WaitFor(std::chrono::milliseconds Limit)
    {
        auto Deadline = std::chrono::steady_clock::now() + Limit;
        // Running comes first, so even a Limit of zero checks the child once.
        while (Running() && std::chrono::steady_clock::now() < Deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return FEnd;
    }
    void Kill(int Signal = SIGKILL)
    {
        if (Running()) kill(FPid, Signal);
    }
    std::string Stderr() const
    {
        std::ifstream In(FStderrPath);
        std::stringstream S;
        S << In.rdbuf();
        return S.str();
    }

private:
    void Record(int WaitStatus)
    {
        TChildEnd End;
        End.Exited = WIFEXITED(WaitStatus);
        End.Code = End.Exited ? WEXITSTATUS(WaitStatus) : 0;
        End.Signal = WIFSIGNALED(WaitStatus) ? WTERMSIG(WaitStatus) : 0;
        FEnd = End;
    }

    pid_t FPid = -1;
    std::string FStderrPath;
    std::optional<TChildEnd> FEnd;
};

// Xvfb on a display number it picks itself.
class TPrivateXServer {
public:
    TPrivateXServer(int Width = 1280, int Height = 1024)
    {
        int Pipe[2];
        if (pipe(Pipe) != 0) throw std::runtime_error("pipe failed");
        FPid = fork();
        if (FPid < 0) throw std::runtime_error("fork failed");
        if (FPid == 0) {
            close(Pipe[0]);
            int Null = open("/dev/null", O_RDWR);
            dup2(Null, 0);
            dup2(Null, 1);
            dup2(Null, 2);
            std::string Fd = std::to_string(Pipe[1]);
            std::string Screen = std::to_string(Width) + "x" + std::to_string(Height) + "x24";
            execlp("Xvfb", "Xvfb", "-displayfd", Fd.c_str(), "-screen", "0", Screen.c_str(), "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent must drop its write end, or a server that dies would never show as end of
        // file on the pipe.
        close(Pipe[1]);
        std::string Number;
        pollfd P{Pipe[0], POLLIN, 0};
        auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < Deadline) {
            if (poll(&P, 1, 100) <= 0) continue;
            char Buffer[32];
            ssize_t N = read(Pipe[0], Buffer, sizeof Buffer);
            if (N <= 0) break;
            // The number may arrive in pieces; the newline marks it complete, so "12" and "\n"
            // become ":12".
            Number.append(Buffer, static_cast<std::size_t>(N));
        }
        close(Pipe[0]);
        if (Number.find('\n') == std::string::npos) {
            // The destructor does not run when a constructor throws, so the child is reaped here.
            Stop();
            throw std::runtime_error("Xvfb did not report a display");
        }
        FDisplay = ":" + Number.substr(0, Number.find('\n'));
    }
    ~TPrivateXServer() { Stop(); }
    TPrivateXServer(const TPrivateXServer&) = delete;
    TPrivateXServer& operator=(const TPrivateXServer&) = delete;

    const std::string& Display() const { return FDisplay; }
    void Stop()
    {
        if (FPid <= 0) return;
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
        FPid = -1;
    }

private:
    pid_t FPid = -1;
    std::string FDisplay;
};
