// The atoms the host names, interned together in one round trip.
#pragma once

#include <X11/Xlib.h>

// Keeps the server's numbers for the protocol and property names the host uses when it talks to
// the window manager. Every field is None until Intern has run on an open connection, so that call
// comes before any use of the fields. The numbers belong to the server behind that connection and
// mean nothing on another one.
struct TX11Atoms {
    Atom WmProtocols = None, WmDeleteWindow = None, NetWmPing = None, NetWmName = None, Utf8String = None,
         NetWmIcon = None, NetWmPid = None, NetFrameExtents = None, NetWmWindowType = None,
         NetWmWindowTypeDialog = None, NetWmState = None, NetWmStateModal = None, NetRequestFrameExtents = None,
         NetSupportingWmCheck = None, NetSupported = None, NetWmStateSkipTaskbar = None, NetWmStateSkipPager = None;

    void Intern(Display* D)
    {
        // Paired with Names by position: Slots[2], NetWmPing, receives the atom of Names[2],
        // "_NET_WM_PING". A new atom needs its field and an entry at the same index in both lists.
        Atom* const Slots[] = {&WmProtocols,
                               &WmDeleteWindow,
                               &NetWmPing,
                               &NetWmName,
                               &Utf8String,
                               &NetWmIcon,
                               &NetWmPid,
                               &NetFrameExtents,
                               &NetWmWindowType,
                               &NetWmWindowTypeDialog,
                               &NetWmState,
                               &NetWmStateModal,
                               &NetRequestFrameExtents,
                               &NetSupportingWmCheck,
                               &NetSupported,
                               &NetWmStateSkipTaskbar,
                               &NetWmStateSkipPager};
        const char* Names[] = {"WM_PROTOCOLS",
                               "WM_DELETE_WINDOW",
                               "_NET_WM_PING",
                               "_NET_WM_NAME",
                               "UTF8_STRING",
                               "_NET_WM_ICON",
                               "_NET_WM_PID",
                               "_NET_FRAME_EXTENTS",
                               "_NET_WM_WINDOW_TYPE",
                               "_NET_WM_WINDOW_TYPE_DIALOG",
                               "_NET_WM_STATE",
                               "_NET_WM_STATE_MODAL",
                               "_NET_REQUEST_FRAME_EXTENTS",
                               "_NET_SUPPORTING_WM_CHECK",
                               "_NET_SUPPORTED",
                               "_NET_WM_STATE_SKIP_TASKBAR",
                               "_NET_WM_STATE_SKIP_PAGER"};
        constexpr int Count = sizeof(Slots) / sizeof(Slots[0]);
        // Catches an entry added to one list only; two entries swapped within a list still compile
        // and give fields each other's atoms.
        static_assert(Count == sizeof(Names) / sizeof(Names[0]));
        Atom Interned[Count];
        // False has the server create names it does not know yet, so an absent manager does not
        // leave None here. The cast is for Xlib's signature, which lacks the const.
        XInternAtoms(D, const_cast<char**>(Names), Count, False, Interned);
        for (int I = 0; I < Count; ++I) *Slots[I] = Interned[I];
    }
};
