/*
 * Queues MIT-SHM requests by hand in Xlib's output buffer, each under the display lock.
 * SharedMemoryOpcode finds the major opcode the other three need. AttachShared picks the id that
 * DetachShared and PutShared send, so it has to come first.
 */
#include "platform/x11/X11SharedMemory.h"

#include <X11/Xlibint.h>
#include <X11/extensions/shmproto.h>

int SharedMemoryOpcode(Display* D)
{
    int Opcode = 0, FirstEvent = 0, FirstError = 0;
    return XQueryExtension(D, SHMNAME, &Opcode, &FirstEvent, &FirstError) ? Opcode : 0;
}

// Xlib's request macros name the connection dpy.
void AttachShared(Display* dpy, int Opcode, TX11SharedSegment& Segment)
{
    LockDisplay(dpy);
    xShmAttachReq* Req = nullptr;
    GetReq(ShmAttach, Req);
    // GetReq has put the extension's minor code here; left so, the server would take this for a
    // core request.
    Req->reqType = static_cast<CARD8>(Opcode);
    Req->shmReqType = X_ShmAttach;
    Req->shmseg = Segment.Id = XAllocID(dpy);
    Req->shmid = static_cast<CARD32>(Segment.ShmId);
    Req->readOnly = xTrue;
    UnlockDisplay(dpy);
    SyncHandle();
}

void DetachShared(Display* dpy, int Opcode, const TX11SharedSegment& Segment)
{
    LockDisplay(dpy);
    xShmDetachReq* Req = nullptr;
    GetReq(ShmDetach, Req);
    Req->reqType = static_cast<CARD8>(Opcode);
    Req->shmReqType = X_ShmDetach;
    Req->shmseg = Segment.Id;
    UnlockDisplay(dpy);
    SyncHandle();
}

void PutShared(Display* dpy, int Opcode, Drawable W, GC Gc, const XImage& Image, const TX11SharedSegment& Segment,
               int SrcX, int SrcY, int DstX, int DstY, unsigned Width, unsigned Height)
{
    LockDisplay(dpy);
    // Xlib caches GC changes, and sending them may queue a request of its own, so this comes
    // before GetReq.
    FlushGC(dpy, Gc);
    xShmPutImageReq* Req = nullptr;
    GetReq(ShmPutImage, Req);
    Req->reqType = static_cast<CARD8>(Opcode);
    Req->shmReqType = X_ShmPutImage;
    Req->drawable = W;
    Req->gc = XGContextFromGC(Gc);
    Req->totalWidth = static_cast<CARD16>(Image.width);
    Req->totalHeight = static_cast<CARD16>(Image.height);
    Req->srcX = static_cast<CARD16>(SrcX);
    Req->srcY = static_cast<CARD16>(SrcY);
    Req->srcWidth = static_cast<CARD16>(Width);
    Req->srcHeight = static_cast<CARD16>(Height);
    Req->dstX = static_cast<INT16>(DstX);
    Req->dstY = static_cast<INT16>(DstY);
    Req->depth = static_cast<CARD8>(Image.depth);
    Req->format = static_cast<CARD8>(Image.format);
    Req->sendEvent = xFalse;
    Req->shmseg = Segment.Id;
    // In bytes: pixels that start 4096 bytes into the segment give 4096. Image.data must not lie
    // before Address.
    Req->offset = static_cast<CARD32>(Image.data - Segment.Address);
    UnlockDisplay(dpy);
    SyncHandle();
}
