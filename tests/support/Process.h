// Child processes for the tests that run real programs: start with a chosen environment and output files,
// wait with a deadline, end by PID.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The environment of this process without the named variables, then with the given NAME=VALUE entries.
std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& Remove,
                                            const std::vector<std::string>& Add = {});

// fork/exec of Argv[0] (a path) with Env; stdin from /dev/null, stdout and stderr into the files
// (truncated); KeepFd, when not -1, stays open in the child. Throws std::runtime_error on failure.
pid_t Spawn(const std::vector<std::string>& Argv, const std::vector<std::string>& Env, const std::string& StdoutPath,
            const std::string& StderrPath, int KeepFd = -1);

// The wait status once Pid has ended, or nothing if it is still running at the deadline.
std::optional<int> WaitForExit(pid_t Pid, std::chrono::milliseconds Timeout);

// Signal (SIGTERM first when Gentle), then SIGKILL if it has not ended in time; always reaps, and
// returns the wait status (nothing if Pid was not a child to reap).
std::optional<int> EndProcess(pid_t Pid, bool Gentle,
                              std::chrono::milliseconds Grace = std::chrono::milliseconds(3000));

// "exited with 0", "killed by signal 11 (Segmentation fault)", ...
std::string DescribeStatus(int Ws);

std::string ReadFile(const std::string& Path);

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

// A fresh private directory under $TMPDIR or /tmp, removed with its files on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return FPath; }
    std::string File(const std::string& Name) const { return FPath + "/" + Name; }

private:
    std::string FPath;
};

// A child process whose stdout and stderr go to files of its own, killed by its PID if it is
// still running when this ends.
class Child {
public:
    // Starts Argv (Argv[0] a path) with Env. Throws std::runtime_error if it cannot be started.
    Child(const std::vector<std::string>& Argv, const std::vector<std::string>& Env);
    virtual ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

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
    TempDir FDir;  // before FPid: the files are open before the child starts
    pid_t FPid = -1;
    std::optional<int> FStatus;
};

}  // namespace e2e
