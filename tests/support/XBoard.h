// The board on a private Xvfb with no window manager, where the program's window is a child of the
// root: the native program on X, or the Windows program under Wine.
#pragma once

#include "Board.h"
#include "XServer.h"
#include "XWindow.h"

namespace e2e {

struct XLaunch {
    XServerOptions Server;
    // The display name the program is given: over TCP, the server's address.
    bool OverTcp = false;
    // What the desktop says before the program starts, such as its X resources.
    std::function<void(Display*)> BeforeLaunch;
    // Starts the program on the display named.
    std::function<std::unique_ptr<Child>(const std::string& DisplayName)> Start;
    milliseconds WindowTimeout{10000 * SlowFactor};  // from start to a mapped, painted window
    milliseconds ReactTimeout{5000 * SlowFactor};
    milliseconds CloseTimeout{2000 * SlowFactor};
    // How far from the form's colour its first paint may show: on a screen of fewer colours, the
    // nearest it has.
    int FormColourSlack = 0;
};

class XBoard : public Board {
public:
    // Starts the server and the program on it; throws std::runtime_error when either cannot start.
    explicit XBoard(const XLaunch& L);
    ~XBoard() override;

    std::string WaitShown() override;
    Image Shot() const override { return Grab(FDisplay, FWindow); }
    int RootX(int X) const override { return FOrigin.X + X; }
    int RootY(int Y) const override { return FOrigin.Y + Y; }
    // The window manager's close: WM_DELETE_WINDOW.
    std::string Close() override;
    bool WindowGone() override { return FindTopLevel(FDisplay, "Form1", 0) == None; }
    std::string Log() const override { return "[ e2e ] Xvfb output:\n" + FServer->Log(); }

    Window XWin() const { return FWindow; }
    // Of the client area, on the root.
    const Geometry& Origin() const { return FOrigin; }
    XServer& Server() const { return *FServer; }

private:
    XLaunch FLaunch;
    std::unique_ptr<XServer> FServer;
    Window FWindow = None;
    Geometry FOrigin;
};

// The board of L as a launcher of the tests over window systems.
Launch OnX(const std::string& Name, const XLaunch& L);

// The fixture of the tests of one window on X, with the window's X side at hand.
class XBoardTest : public BoardTest {
protected:
    void SetUp() override
    {
        Start(OnX("X", Launch()));
        if (HasFatalFailure()) return;
        auto& X = static_cast<XBoard&>(B());
        FDisplay = X.XDisplay(), FWindow = X.XWin(), FOrigin = X.Origin();
    }
    virtual XLaunch Launch() const = 0;

    Display* FDisplay = nullptr;
    Window FWindow = None;
    Geometry FOrigin;  // of the client area
};

}  // namespace e2e
