// The MIT-SHM requests that frames are put with, written into Xlib's own request buffer: the
// extension's client library would be one more shared object to load, resident, for three requests.
#pragma once

#include <X11/Xlib.h>

// A segment of the system's shared memory, as the server knows it once attached.
struct TX11SharedSegment {
    XID Id = 0;  // the server's name for it
    int ShmId = -1;
    char* Address = nullptr;
};

// The extension's major opcode, or 0 where the server has none.
int SharedMemoryOpcode(Display* D);
// The server may read the segment, never write it. A failure comes as an X error, as any does.
void AttachShared(Display* D, int Opcode, TX11SharedSegment& Segment);
void DetachShared(Display* D, int Opcode, const TX11SharedSegment& Segment);
// Width by Height pixels of Image, whose pixels lie in Segment, from (SrcX, SrcY) to (DstX, DstY)
// in W; the server sends no completion event.
void PutShared(Display* D, int Opcode, Drawable W, GC Gc, const XImage& Image, const TX11SharedSegment& Segment,
               int SrcX, int SrcY, int DstX, int DstY, unsigned Width, unsigned Height);
