// A palette screen gets a colour cube allocated in its default colormap, shared with every other
// program there, so that nothing flashes when the pointer crosses between windows. Each colour is
// shown as the cube's nearest: a letter keeps one colour wherever it is dragged.
#include "platform/x11/X11Visual.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/SysUtils.h"

namespace {

constexpr int Unusable = 100;

bool IsPalette(const XVisualInfo& V) { return V.c_class == PseudoColor || V.c_class == StaticColor; }

// Lower is better.
int Rank(const XVisualInfo& V, VisualID Default)
{
    bool IsDefault = V.visualid == Default;
    // A visual other than the default one needs a colormap of its own, which shows right only
    // while a window manager installs it; the default colormap is the one installed.
    switch (V.c_class) {
        case TrueColor:
            if (V.depth >= 15 && IsDefault) return 0;
            if (V.depth == 24) return 2;
            if (V.depth >= 15 && V.depth < 32) return 3;
            if (V.depth >= 15) return 4;
            if (V.depth >= 8) return 7;
            return Unusable;
        case DirectColor:
            if (V.depth >= 15 && IsDefault) return 1;
            return V.depth >= 8 ? 6 : Unusable;
        case PseudoColor:
        case StaticColor: return IsDefault && V.colormap_size >= 8 ? 5 : Unusable;
        default: return Unusable;
    }
}

const char* ClassName(int Class)
{
    switch (Class) {
        case StaticGray: return "grey-scale (StaticGray)";
        case GrayScale: return "grey-scale (GrayScale)";
        case StaticColor: return "fixed palette (StaticColor)";
        case PseudoColor: return "palette (PseudoColor)";
        case TrueColor: return "true-colour (TrueColor)";
        case DirectColor: return "direct-colour (DirectColor)";
        default: return "unknown";
    }
}

unsigned short Intensity(unsigned V) { return static_cast<unsigned short>(V * 0x101); }

// Pixels of a depth may be stored in more bits than it has (24 in 32, as nearly every server does).
int BitsPerPixel(Display* D, int Depth)
{
    int Count = 0, Bits = Depth;
    if (XPixmapFormatValues* Formats = XListPixmapFormats(D, &Count)) {
        for (int I = 0; I < Count; ++I)
            if (Formats[I].depth == Depth) Bits = Formats[I].bits_per_pixel;
        XFree(Formats);
    }
    return Bits;
}

long DistanceSquared(const XColor& A, const XColor& B)
{
    long R = (A.red >> 8) - (B.red >> 8), G = (A.green >> 8) - (B.green >> 8), Bl = (A.blue >> 8) - (B.blue >> 8);
    return R * R + G * G + Bl * Bl;
}

}  // namespace

const XVisualInfo* ChooseVisual(std::span<const XVisualInfo> Visuals, VisualID Default)
{
    const XVisualInfo* Best = nullptr;
    int BestRank = Unusable;
    for (const XVisualInfo& V : Visuals) {
        int R = Rank(V, Default);
        bool Better = R < BestRank || (R == BestRank && R != Unusable &&
                                       (V.depth > Best->depth || (V.depth == Best->depth && V.visualid == Default)));
        if (Better) Best = &V, BestRank = R;
    }
    return Best;
}

TX11Visual::TX11Visual(Display* D, int Screen) : FDisplay(D)
{
    XVisualInfo Wanted{};
    Wanted.screen = Screen;
    int Count = 0;
    XVisualInfo* All = XGetVisualInfo(D, VisualScreenMask, &Wanted, &Count);
    std::span<const XVisualInfo> Visuals(All, All ? static_cast<std::size_t>(Count) : 0);
    Visual* DefaultVisualOfScreen = DefaultVisual(D, Screen);
    const VisualID Default = XVisualIDFromVisual(DefaultVisualOfScreen);
    const XVisualInfo* Chosen = ChooseVisual(Visuals, Default);
    if (Chosen) FInfo = *Chosen;
    if (All) XFree(All);
    if (!Chosen)
        throw EPlatformError("cannot open a window on display " + std::string(DisplayString(D)) +
                             ": it has no true-colour or direct-colour visual and no colour palette (its default "
                             "visual is a " +
                             std::to_string(DefaultDepth(D, Screen)) + "-bit " +
                             ClassName(DefaultVisualOfScreen->c_class) + " one)");

    if (IsPalette(FInfo)) {
        FMap = DefaultColormap(D, Screen);
        AllocateCube(ColorToPixel(clBtnFace));
        return;
    }
    if (FInfo.visualid == Default && FInfo.c_class == DirectColor) {
        FMap = DefaultColormap(D, Screen);
        AllocateRamps();
        return;
    }
    FFormat = TX11PixelFormat::FromMasks(FInfo.red_mask, FInfo.green_mask, FInfo.blue_mask, FInfo.depth,
                                         BitsPerPixel(D, FInfo.depth));
    if (FInfo.visualid == Default && FInfo.c_class == TrueColor) {
        FMap = DefaultColormap(D, Screen);
    } else if (FInfo.c_class == TrueColor) {
        FMap = XCreateColormap(D, RootWindow(D, Screen), FInfo.visual, AllocNone);
        FOwnMap = true;
    } else {
        FMap = XCreateColormap(D, RootWindow(D, Screen), FInfo.visual, AllocAll);
        FOwnMap = true;
        StoreRamps();
    }
}

TX11Visual::~TX11Visual()
{
    if (FOwnMap) XFreeColormap(FDisplay, FMap);
}

// Each channel's entries from darkest to brightest, so that direct colour shows what true colour
// with the same masks would.
void TX11Visual::StoreRamps()
{
    std::vector<XColor> Cells;
    const struct {
        unsigned long Mask;
        char Flag;
        unsigned short XColor::*Value;
    } Channels[] = {{FInfo.red_mask, DoRed, &XColor::red},
                    {FInfo.green_mask, DoGreen, &XColor::green},
                    {FInfo.blue_mask, DoBlue, &XColor::blue}};
    for (const auto& C : Channels) {
        if (!C.Mask) continue;
        int Shift = std::countr_zero(C.Mask);
        unsigned long Entries = C.Mask >> Shift;  // the channel's largest value
        for (unsigned long I = 0; I <= Entries; ++I) {
            XColor Cell{};
            Cell.pixel = I << Shift;
            Cell.*C.Value = static_cast<unsigned short>(I * 0xFFFF / Entries);
            Cell.flags = C.Flag;
            Cells.push_back(Cell);
        }
    }
    XStoreColors(FDisplay, FMap, Cells.data(), static_cast<int>(Cells.size()));
}

// Each grey allocated in the default colormap gives every channel's entry for its value, shared
// read-only; a value the colormap has no room for shows as the nearest one allocated.
void TX11Visual::AllocateRamps()
{
    std::array<std::uint32_t, 256> Red{}, Green{}, Blue{};
    std::vector<int> Allocated;
    // As many greys as the narrowest channel tells apart: each takes an entry of every channel.
    int Narrowest =
        std::min({std::popcount(FInfo.red_mask), std::popcount(FInfo.green_mask), std::popcount(FInfo.blue_mask), 8});
    const unsigned Steps = 1u << Narrowest;
    for (unsigned Step = 0; Step < Steps; ++Step) {
        unsigned V = (Step * 255 + (Steps - 1) / 2) / (Steps - 1);
        XColor C{};
        C.red = C.green = C.blue = Intensity(V);
        C.flags = DoRed | DoGreen | DoBlue;
        if (!XAllocColor(FDisplay, FMap, &C)) continue;
        Red[V] = static_cast<std::uint32_t>(C.pixel & FInfo.red_mask);
        Green[V] = static_cast<std::uint32_t>(C.pixel & FInfo.green_mask);
        Blue[V] = static_cast<std::uint32_t>(C.pixel & FInfo.blue_mask);
        Allocated.push_back(static_cast<int>(V));
    }
    if (Allocated.empty())
        throw EPlatformError("cannot open a window on display " + std::string(DisplayString(FDisplay)) +
                             ": its colormap has no room for the program's colours");
    for (int V = 0, Next = 0; V < 256; ++V) {
        while (Next + 1 < static_cast<int>(Allocated.size()) &&
               std::abs(Allocated[Next + 1] - V) <= std::abs(Allocated[Next] - V))
            ++Next;
        int From = Allocated[Next];
        Red[V] = Red[From], Green[V] = Green[From], Blue[V] = Blue[From];
    }
    FFormat = TX11PixelFormat::FromRamps(Red, Green, Blue);
}

// The exact colour first, then the largest cube the colormap has room for, each colour shared
// read-only; when not even the smallest fits, a cell left out shows as the nearest one allocated.
void TX11Visual::AllocateCube(std::uint32_t Exact)
{
    std::vector<XColor> Available;
    XColor ExactColour{};
    ExactColour.red = Intensity(Exact >> 16 & 0xFF), ExactColour.green = Intensity(Exact >> 8 & 0xFF),
    ExactColour.blue = Intensity(Exact & 0xFF);
    ExactColour.flags = DoRed | DoGreen | DoBlue;
    const XColor ExactWanted = ExactColour;
    const bool HaveExact = XAllocColor(FDisplay, FMap, &ExactColour);
    if (HaveExact) Available.push_back(ExactColour);

    int Levels = 6;
    while (Levels > 2 && Levels * Levels * Levels + 1 > FInfo.colormap_size) --Levels;
    std::vector<XColor> Cube;
    std::vector<bool> Allocated;
    for (;; --Levels) {
        const int Cells = Levels * Levels * Levels;
        Cube.assign(static_cast<std::size_t>(Cells), XColor{});
        Allocated.assign(Cube.size(), false);
        std::vector<unsigned long> Got;
        for (int I = 0; I < Cells; ++I) {
            XColor& C = Cube[static_cast<std::size_t>(I)];
            auto Step = [&](int Index) { return Intensity(static_cast<unsigned>(Index * 255 / (Levels - 1))); };
            C.red = Step(I / (Levels * Levels)), C.green = Step(I / Levels % Levels), C.blue = Step(I % Levels);
            C.flags = DoRed | DoGreen | DoBlue;
            XColor Given = C;
            if (XAllocColor(FDisplay, FMap, &Given)) {
                Allocated[static_cast<std::size_t>(I)] = true;
                C.pixel = Given.pixel;
                Got.push_back(Given.pixel);
                Available.push_back(Given);
            }
        }
        if (Got.size() == Cube.size() || Levels == 2) break;
        XFreeColors(FDisplay, FMap, Got.data(), static_cast<int>(Got.size()), 0);
        Available.resize(HaveExact ? 1 : 0);
    }
    if (Available.empty()) {
        // Not one cell free: black and white are there on every screen.
        XColor Black{}, White{};
        Black.pixel = BlackPixel(FDisplay, FInfo.screen);
        White.pixel = WhitePixel(FDisplay, FInfo.screen);
        White.red = White.green = White.blue = 0xFFFF;
        Available = {Black, White};
    }
    auto Nearest = [&](const XColor& To) {
        const XColor* Best = &Available.front();
        for (const XColor& A : Available)
            if (DistanceSquared(A, To) < DistanceSquared(*Best, To)) Best = &A;
        return Best->pixel;
    };
    std::vector<unsigned long> Pixels(Cube.size());
    for (std::size_t I = 0; I < Cube.size(); ++I) Pixels[I] = Allocated[I] ? Cube[I].pixel : Nearest(Cube[I]);
    FFormat = TX11PixelFormat::FromCube(Levels, std::move(Pixels), Exact,
                                        HaveExact ? ExactColour.pixel : Nearest(ExactWanted));
}
