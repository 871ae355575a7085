// The board on a Wayland compositor without XWayland: weston's x11 back end inside a private Xvfb,
// driven by XTEST on that Xvfb and seen through screenshots of its root. weston places the window,
// so the board is found by its face: the only area of the form's colour on screen.
#pragma once

#include "Board.h"
#include "ImageChecks.h"
#include "Weston.h"
#include "XServer.h"

namespace e2e {

class WaylandBoard : public Board {
public:
    // The form's outer size less the window's own title bar, which stands where X's frame would.
    static constexpr int ClientW = 511, ClientH = 509 - 24;
    // weston's output, in logical pixels.
    static constexpr int OutputW = 1024, OutputH = 768;

    // Starts the server, weston with an output of Scale buffer pixels to the logical one, and the
    // program; throws std::runtime_error when one cannot start. The screenshots, and the client
    // coordinates the pointer is moved in, are buffer pixels.
    explicit WaylandBoard(int Scale = 1);
    ~WaylandBoard() override;

    std::string WaitShown() override;
    Image Shot() const override;
    Image Screen() const override { return Root(); }
    int RootX(int X) const override { return FClient.Left + X; }
    int RootY(int Y) const override { return FClient.Top + Y; }
    // The close button of the window's own title bar.
    std::string Close() override;
    bool WindowGone() override;
    std::string Log() const override;

    // weston draws the pointer into its output: with no button held the pointer goes there in a
    // few steps, as a hand does, and the move is done once weston shows it there. A point off the
    // output is reached at its edge, where weston's pointer stops.
    void MoveTo(int X, int Y) override;
    void Press() override;
    // Then out of the way of what is compared: beside the board, on the output.
    void Release() override;
    void Rest() override;

    int Scale() const { return FScale; }
    Weston& Compositor() const { return *FWeston; }
    // weston's output, at the root's top-left.
    Image Root() const;
    // A rectangle of the root.
    Image Area(const Rect& R) const;
    // The client area, on the root.
    const Rect& Client() const { return FClient; }
    // Waits for the board's face to be W x H on the output, and takes it as the client from then on.
    bool FaceBecomes(int W, int H);
    std::string FaceSize() const;
    // With a button held, steps the pointer on the spot at this point of the root until the face
    // stands at Want: a compositor's move follows only the motions that come after the program has
    // asked it to move the window, which under load may be after the drag's last step.
    bool FaceFollowsHeldPointerTo(int RootX, int RootY, const Rect& Want);
    // Whether weston shows the pointer at this point of the root, waited for.
    bool PointerShownAt(int RootX, int RootY) const;

private:
    bool OnOutput(int RootX, int RootY) const;

    int FScale;
    std::unique_ptr<XServer> FServer;
    std::unique_ptr<Weston> FWeston;
    Rect FClient;  // on the root
    bool FHeld = false;
};

// The program on weston, as a launcher of the tests over window systems.
Launch OnWayland(int Scale = 1);

// The box of every pixel of the form's colour on an image of the root: the board's face.
Rect FaceOf(const Image& Root);
// A rectangle of the root, read at once; weston's outputs are plain 24-bit TrueColor.
Image GrabArea(Display* D, const Rect& R);

}  // namespace e2e
