/*
 * Starts child processes, waits for them and ends them by PID. Spawn opens the output files, forks
 * and execs, and the parent then closes its own copies. WaitForExit polls for the end, and
 * EndProcess relies on it after each signal to reap the child. Child joins these with a TempDir
 * and keeps the wait status in FStatus; once that is set, the PID is neither waited for nor
 * signalled again, since the system may have reused it.
 */
#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& Remove, const std::vector<std::string>& Add)
{
    std::vector<std::string> Env;
    for (char** E = environ; *E; ++E) {
        std::string Entry(*E);
        std::string Name = Entry.substr(0, Entry.find('='));
        bool Drop = false;
        for (const std::string& R : Remove) Drop = Drop || Name == R;
        // A variable that Add sets is dropped as well, so the inherited entry cannot stand beside
        // the new one: with A=1 in Add, an inherited A=0 goes.
        for (const std::string& A : Add) Drop = Drop || Name == A.substr(0, A.find('='));
        if (!Drop) Env.push_back(Entry);
    }
    Env.insert(Env.end(), Add.begin(), Add.end());
    return Env;
}

pid_t Spawn(const std::vector<std::string>& Argv, const std::vector<std::string>& Env, const std::string& StdoutPath,
            const std::string& StderrPath, int KeepFd)
{
    // Everything the child needs is made before fork: after it, only async-signal-safe calls.
    std::vector<char*> A, E;
    // These pointers borrow the strings' own storage, so Argv and Env must stay unchanged until
    // the fork. Both arrays end in a null pointer, as execve requires.
    for (const std::string& S : Argv) A.push_back(const_cast<char*>(S.c_str()));
    A.push_back(nullptr);
    for (const std::string& S : Env) E.push_back(const_cast<char*>(S.c_str()));
    E.push_back(nullptr);
    // Close-on-exec keeps these descriptors out of the new program; the copies dup2 makes on 0, 1
    // and 2 do not inherit the flag and stay open.
    int In = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int Out = open(StdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int Err = open(StderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (In < 0 || Out < 0 || Err < 0) {
        // Saved first, because close may overwrite errno before the message is built.
        int Saved = errno;
        for (int Fd : {In, Out, Err})
            if (Fd >= 0) close(Fd);
        throw std::runtime_error("cannot open the child's standard files: " + std::string(std::strerror(Saved)));
    }
    pid_t Pid = fork();
    if (Pid == 0) {
        if (dup2(In, 0) < 0 || dup2(Out, 1) < 0 || dup2(Err, 2) < 0) _exit(126);
        // Clearing the descriptor flags removes close-on-exec, so KeepFd survives the exec under
        // the same number.
        if (KeepFd >= 0 && fcntl(KeepFd, F_SETFD, 0) < 0) _exit(126);
        execve(A[0], A.data(), E.data());
        // Reached only when execve fails. The parent learns of it from the wait status: 127 here,
        // 126 when the descriptors could not be set up. _exit skips the exit handlers and stdio
        // buffers copied from the parent.
        _exit(127);
    }
    int Saved = errno;
    close(In);
    close(Out);
    close(Err);
    if (Pid < 0) throw std::runtime_error("fork failed: " + std::string(std::strerror(Saved)));
    return Pid;
}

std::optional<int> WaitForExit(pid_t Pid, std::chrono::milliseconds Timeout)
{
    auto Deadline = std::chrono::steady_clock::now() + Timeout;
    for (;;) {
        int Ws = 0;
        // WNOHANG returns 0 while the child runs. Polling before the deadline check means that a
        // timeout of 0 still looks once.
        pid_t R = waitpid(Pid, &Ws, WNOHANG);
        if (R == Pid) return Ws;
        if (R < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() >= Deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::optional<int> EndProcess(pid_t Pid, bool Gentle, std::chrono::milliseconds Grace)
{
    // kill takes 0 as the caller's own process group and negative values as other groups, so such
    // a PID must not reach it.
    if (Pid <= 0) return std::nullopt;
    if (Gentle) {
        kill(Pid, SIGTERM);
        if (std::optional<int> Ws = WaitForExit(Pid, Grace)) return Ws;
    }
    kill(Pid, SIGKILL);
    return WaitForExit(Pid, std::chrono::milliseconds(10000));
}

std::string DescribeStatus(int Ws)
{
    std::ostringstream S;
    if (WIFEXITED(Ws))
        S << "exited with " << WEXITSTATUS(Ws);
    else if (WIFSIGNALED(Ws))
        S << "killed by signal " << WTERMSIG(Ws) << " (" << strsignal(WTERMSIG(Ws)) << ")";
    else
        S << "status " << Ws;
    return S.str();
}

std::string ReadFile(const std::string& Path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
}

TempDir::TempDir()
{
    const char* Base = std::getenv("TMPDIR");
    std::string Template = std::string(Base && *Base ? Base : "/tmp") + "/letterboard-test-XXXXXX";
    std::vector<char> Buf(Template.begin(), Template.end());
    Buf.push_back('\0');
    // mkdtemp writes the chosen name over the X's in place, hence the writable, null-terminated
    // buffer.
    if (!mkdtemp(Buf.data())) throw std::runtime_error("mkdtemp failed: " + std::string(std::strerror(errno)));
    FPath = Buf.data();
}

TempDir::~TempDir()
{
    // What a program under test made in it goes too: a window manager's folder of its own files,
    // a cache, a runtime folder.
    std::error_code Ignored;
    // This overload reports failure through the error code instead of throwing from a destructor.
    std::filesystem::remove_all(FPath, Ignored);
}

Child::Child(const std::vector<std::string>& Argv, const std::vector<std::string>& Env)
{
    FPid = Spawn(Argv, Env, FDir.File("stdout.txt"), FDir.File("stderr.txt"));
}

Child::~Child() { Kill(); }

bool Child::Running()
{
    if (!FStatus) WaitForExit(std::chrono::milliseconds(0));
    return !FStatus;
}

std::optional<int> Child::WaitForExit(std::chrono::milliseconds Timeout)
{
    if (!FStatus) FStatus = e2e::WaitForExit(FPid, Timeout);
    return FStatus;
}

void Child::Kill()
{
    if (!FStatus) FStatus = EndProcess(FPid, false);
}

}  // namespace e2e
