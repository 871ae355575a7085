// A private accessibility stack for one test: a session bus, the accessibility bus launcher on it
// (which brings up the accessibility bus and its registry), and the screen reader's switch.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "Process.h"

namespace e2e {

class AtSpiDesktop {
public:
    // XDisplay ":N" is where the launcher says where its bus is, as on a desktop. Throws
    // std::runtime_error (with the daemons' own output) if the buses are not up in time.
    explicit AtSpiDesktop(const std::string& XDisplay);
    ~AtSpiDesktop();  // ends the launcher and the session bus by their PIDs; the rest follows them
    AtSpiDesktop(const AtSpiDesktop&) = delete;
    AtSpiDesktop& operator=(const AtSpiDesktop&) = delete;

    // What a program needs to find this session bus and no other.
    std::vector<std::string> Environment() const { return {"DBUS_SESSION_BUS_ADDRESS=" + FAddress}; }
    // As a screen reader does: org.a11y.Status IsEnabled.
    void SetEnabled(bool Enabled);

    // Runs the pyatspi client (tests/e2e/atspi_client.py) with Args and returns its output's lines;
    // the client's own failure goes into the lines as well.
    std::vector<std::string> Client(const std::vector<std::string>& Args);
    // The same, started and left running, its output going to a file read by Output.
    pid_t StartClient(const std::vector<std::string>& Args, const std::string& OutputPath);

    std::string Log() const;

private:
    std::string Tool(const std::vector<std::string>& Argv);

    TempDir FDir;  // the session bus's socket and the launcher's runtime directory
    std::string FAddress;
    std::string FXDisplay;
    pid_t FBus = -1, FLauncher = -1;
};

// The lines of a text.
std::vector<std::string> Lines(const std::string& Text);

}  // namespace e2e
