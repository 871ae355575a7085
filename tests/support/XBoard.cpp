/*
 * Runs a program on its own Xvfb and drives its window through a separate Xlib connection. The
 * constructor brings up the server, the connection and the program in that order. WaitShown must
 * succeed before the window, its origin or Close are of use, since it is what finds the window.
 */
#include "XBoard.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <stdexcept>

#include "ImageChecks.h"
#include "Pointer.h"

namespace e2e {

XBoard::XBoard(const XLaunch& L) : FLaunch(L)
{
    ReactTimeout = L.ReactTimeout;
    CloseTimeout = L.CloseTimeout;
    FormColourSlack = L.FormColourSlack;
    FServer = std::make_unique<XServer>(L.Server);
    FDisplay = XOpenDisplay(FServer->DisplayName().c_str());
    if (!FDisplay) throw std::runtime_error("cannot connect to Xvfb at " + FServer->DisplayName());
    if (!HasXTest(FDisplay)) throw std::runtime_error("Xvfb has no XTEST extension");
    // The pointer starts away from the window, as a user's would before reaching for it.
    e2e::MoveTo(FDisplay, 5, 5);
    if (L.BeforeLaunch) L.BeforeLaunch(FDisplay);
    FProgram = L.Start(L.OverTcp ? "127.0.0.1:" + FServer->DisplayNumber() : FServer->DisplayName());
}

XBoard::~XBoard()
{
    // The program ends while its server still runs; FServer, a member, goes only after this body.
    FProgram.reset();
    if (FDisplay) XCloseDisplay(FDisplay);
}

std::string XBoard::WaitShown()
{
    auto Deadline = std::chrono::steady_clock::now() + FLaunch.WindowTimeout;
    FWindow = WaitForWindow(FDisplay, *FProgram, "Form1", FLaunch.WindowTimeout);
    // WaitForWindow gives None both for a program that ended and for a timeout, so the end is
    // asked about first.
    if (auto Ws = FProgram->Ended()) return "the program ended before showing its window: " + DescribeStatus(*Ws);
    if (FWindow == None)
        return "no mapped window titled Form1 of pid " + std::to_string(FProgram->Pid()) + " appeared in time";
    FOrigin = RootGeometry(FDisplay, FWindow);

    // Painted: the form's colour in the middle, and nothing changing any more.
    auto Left = std::chrono::duration_cast<milliseconds>(Deadline - std::chrono::steady_clock::now());
    bool Painted = false;
    ShotLog Shots([this] { return Shot(); });
    const int Slack = FormColourSlack;
    Shots.WaitFor(
        [Slack](const Image& I) {
            // In a 503 x 482 window this looks at pixel (301, 241).
            return !I.Pixels.empty() && Near(I.At(I.Width * 3 / 5, I.Height / 2), Background, Slack);
        },
        Painted, std::max(Left, milliseconds(1000)));
    // Painting gets what is left of WindowTimeout, but at least a second, even if the window was
    // mapped at the last moment.
    return Painted ? "" : "the window was not painted in the form's colour in time";
}

std::string XBoard::Close()
{
    std::vector<unsigned long> Protocols = Property32(FDisplay, FWindow, "WM_PROTOCOLS", XA_ATOM);
    Atom Delete = XInternAtom(FDisplay, "WM_DELETE_WINDOW", False);
    if (std::find(Protocols.begin(), Protocols.end(), Delete) == Protocols.end())
        return "the window does not take part in WM_DELETE_WINDOW";
    // This only sends the request; whether the window goes is for the caller to watch.
    SendDeleteWindow(FDisplay, FWindow);
    return "";
}

Launch OnX(const std::string& Name, const XLaunch& L)
{
    // L is captured by value, so the launcher can be run after the caller's XLaunch is gone.
    return {Name, [L]() -> std::unique_ptr<Board> { return std::make_unique<XBoard>(L); }};
}

}  // namespace e2e
