// What the window system can draw itself (fills and copies of images it keeps) costs the program
// no pixels; the rest, and text blended over other text, is painted in the frame and presented
// over it at once.
#include "platform/WindowPainter.h"

#include "platform/PaintRecorder.h"
#include "platform/Rasterizer.h"

void TWindowPainter::Paint(TWindow& Window, int Width, int Height, std::span<const TRect> Invalid, TPaintArea PaintArea)
{
    FInFrame.clear();
    const bool Lists = Window.DrawsPaintLists();
    for (const TRect& R : Invalid) {
        if (Lists) {
            FList.Clear();
            TPaintRecorder Recorder(FList, Width, Height);
            TCanvas Canvas(Recorder, R);
            PaintArea(Canvas, R);
            if (FList.Complete() && Window.Draw(FList)) {
                if (!FList.InFrame().IsEmpty()) FInFrame.push_back(FList.InFrame());
                continue;
            }
        }
        FInFrame.push_back(R);
    }
    if (FInFrame.empty()) return;
    TRect Bounds = FInFrame[0];
    for (const TRect& R : FInFrame) Bounds = Bounds.Union(R);
    TFrameBuffer Frame = Window.Frame(Bounds);
    TRasterizer Rasterizer(Frame);
    const int S = Frame.Scale;
    const TPoint Origin{-Frame.Origin.X * S, -Frame.Origin.Y * S};
    for (const TRect& R : FInFrame) {
        const TRect Clip{R.Left * S + Origin.X, R.Top * S + Origin.Y, R.Right * S + Origin.X, R.Bottom * S + Origin.Y};
        TCanvas Canvas(Rasterizer, Clip, Origin, S);
        PaintArea(Canvas, R);
    }
    Window.Present(FInFrame);
}
