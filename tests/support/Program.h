// The real letterboard executable as a child of the test: its environment, its output, its end.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Process.h"

namespace e2e {

// Sanitized builds run several times slower; the deadlines stretch with them.
#if defined(__SANITIZE_ADDRESS__)
constexpr int SlowFactor = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int SlowFactor = 3;
#else
constexpr int SlowFactor = 1;
#endif
#else
constexpr int SlowFactor = 1;
#endif

// The environment the program runs in: no inherited display or video driver choice, leak checks on
// when it is built with AddressSanitizer; then the NAME=VALUE entries of Add.
std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& Add = {});

// The path of the program under test.
const char* ProgramPath();

class Program {
public:
    // Starts the program with Env (see ProgramEnvironment) and Args after its path; stdout and
    // stderr go to files of its own. Throws std::runtime_error if it cannot be started.
    explicit Program(const std::vector<std::string>& Env, const std::vector<std::string>& Args = {});
    ~Program();  // kills it by its PID if it is still running
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t Pid() const { return FPid; }
    // Whether it has not ended yet; reaps it when it has.
    bool Running();
    // Its wait status once it has ended, or nothing if it is still running at the deadline.
    std::optional<int> WaitForExit(std::chrono::milliseconds Timeout);
    // How it ended so far, if it has.
    std::optional<int> Ended() const { return FStatus; }
    // SIGKILL, then reaps it; nothing if it has already ended.
    void Kill();

    std::string Stdout() const { return ReadFile(FDir.File("stdout.txt")); }
    std::string Stderr() const { return ReadFile(FDir.File("stderr.txt")); }

private:
    TempDir FDir;
    pid_t FPid = -1;
    std::optional<int> FStatus;
};

// The program's mapped top-level window titled Title (Pid > 0: with that _NET_WM_PID), waited for
// until the timeout or until the program ends; None then.
Window WaitForWindow(Display* D, Program& P, const std::string& Title, std::chrono::milliseconds Timeout);

}  // namespace e2e
