// Finding the program's window on a private display and reading what it shows.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// A rectangle inside the window's border: the size comes from the window attributes, which leave
// the border out, and the origin is the translated inner corner. Screenshot takes it as it stands,
// so it goes stale if the window moves or is resized.
struct TXWindowPlace {
    Window Id = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;  // in root pixels
};

// A viewable top-level window of that title, waited for at most Limit.
inline std::optional<TXWindowPlace> WaitForWindow(Display* D, const char* Title, std::chrono::milliseconds Limit)
{
    auto Deadline = std::chrono::steady_clock::now() + Limit;
    // The test comes last, so even a zero Limit gets one look. With 120 ms the looks fall at about
    // 0, 50 and 100 ms, and the wait ends near 150.
    do {
        // Only direct children of the root are searched; a window that a window manager has put
        // inside a frame is not among them.
        Window Root = DefaultRootWindow(D), Parent = 0, *Children = nullptr;
        unsigned Count = 0;
        std::optional<TXWindowPlace> Found;
        if (XQueryTree(D, Root, &Root, &Parent, &Children, &Count)) {
            for (unsigned I = 0; I < Count && !Found; ++I) {
                char* Name = nullptr;
                XWindowAttributes A;
                // Name is still null here, so skipping the window leaves nothing to free.
                if (!XGetWindowAttributes(D, Children[I], &A) || A.map_state != IsViewable) continue;
                if (XFetchName(D, Children[I], &Name) && Name) {
                    if (std::strcmp(Name, Title) == 0) {
                        Window Child;
                        TXWindowPlace P{Children[I], 0, 0, A.width, A.height};
                        // The attributes' own x and y are relative to the parent and count from
                        // the border's outer corner, so the inner corner is translated to the root
                        // instead.
                        XTranslateCoordinates(D, Children[I], Root, 0, 0, &P.X, &P.Y, &Child);
                        Found = P;
                    }
                    XFree(Name);
                }
            }
            if (Children) XFree(Children);
        }
        if (Found) return Found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < Deadline);
    return std::nullopt;
}

// What the screen shows in a rectangle, 0x00RRGGBB.
struct TShot {
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;
    // Rows lie one after another: with Width 4, the pixel at X 1, Y 2 is element 9. There is no
    // range check, and an empty shot has no valid coordinates.
    std::uint32_t At(int X, int Y) const { return Pixels[static_cast<std::size_t>(Y) * Width + X]; }
};

// Reads the root window, not the program's, so anything lying over the rectangle is in the picture
// too. A failed read gives a shot of zero size.
inline TShot Screenshot(Display* D, const TXWindowPlace& W)
{
    TShot S{W.Width, W.Height, {}};
    XImage* Image = XGetImage(D, DefaultRootWindow(D), W.X, W.Y, W.Width, W.Height, AllPlanes, ZPixmap);
    if (!Image) return {};
    S.Pixels.resize(static_cast<std::size_t>(W.Width) * W.Height);
    for (int Y = 0; Y < W.Height; ++Y)
        for (int X = 0; X < W.Width; ++X)
            S.Pixels[static_cast<std::size_t>(Y) * W.Width + X] = XGetPixel(Image, X, Y) & 0xFFFFFF;
    XDestroyImage(Image);
    return S;
}
