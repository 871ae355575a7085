// Paints handed to the server as fills and as copies from images it keeps, so that the program
// touches no pixels for them and sends a few small requests: a drag over the plain form is such a
// paint. Images are sent once and kept while they are among the latest used.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

#include "platform/PaintList.h"

class TX11Visual;

class TX11Drawing {
public:
    TX11Drawing(Display* D, Window W, const TX11Visual& Visual);
    ~TX11Drawing();
    TX11Drawing(const TX11Drawing&) = delete;
    TX11Drawing& operator=(const TX11Drawing&) = delete;

    // Whether the visual shows 0x00RRGGBB words as they are, which fills and images are made of;
    // on any other the frame converts its pixels and is put.
    bool Usable() const { return FUsable; }
    // False when the list would need more images sent than putting the frame would cost.
    bool Draw(const TPaintList& List);

private:
    struct TKept {
        std::uint64_t Stamp = 0;
        Pixmap Copy = None;
        long Pixels = 0;
        std::uint64_t LastUse = 0;
    };
    TKept* Find(std::uint64_t Stamp);
    TKept* Send(const TPixelImage& Image);
    void Drop(TKept& K);

    Display* FDisplay;
    Window FWindow;
    Visual* FVisual;
    int FDepth;
    bool FUsable;
    GC FGC = nullptr;
    unsigned long FForeground = 0;
    std::vector<TKept> FKept;
    long FKeptPixels = 0;
    std::uint64_t FUses = 0;
};
