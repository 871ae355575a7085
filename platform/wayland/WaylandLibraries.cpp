// Finds the Wayland client libraries' functions at run time, by their sonames, as the packages
// that provide them install them.
#define LETTERBOARD_WAYLAND_LOADER
#include "platform/wayland/WaylandLibraries.h"

#include <dlfcn.h>

#include <string>

#include "platform/SysUtils.h"

TWaylandLibraries WaylandLibraries;

namespace {

void* Open(const char* Soname)
{
    void* Library = dlopen(Soname, RTLD_NOW | RTLD_LOCAL);
    if (!Library) {
        const char* Why = dlerror();
        throw EPlatformError(std::string("cannot use Wayland: ") + (Why ? Why : Soname) +
                             " (install the Wayland client libraries, or start the program on an X display)");
    }
    return Library;
}

template <class T>
void Find(void* Library, const char* Soname, const char* Name, T& Function)
{
    Function = reinterpret_cast<T>(dlsym(Library, Name));
    if (!Function) throw EPlatformError(std::string("cannot use Wayland: ") + Soname + " has no " + Name);
}

}  // namespace

void LoadWaylandLibraries()
{
    static bool Loaded = false;
    if (Loaded) return;
    // Kept for the rest of the run: the connection's code lives in them until the process ends.
    void* Client = Open("libwayland-client.so.0");
    void* Cursor = Open("libwayland-cursor.so.0");
    void* Xkb = Open("libxkbcommon.so.0");
#define LETTERBOARD_CLIENT(Name) Find(Client, "libwayland-client.so.0", #Name, WaylandLibraries.Name);
#define LETTERBOARD_CURSOR(Name) Find(Cursor, "libwayland-cursor.so.0", #Name, WaylandLibraries.Name);
#define LETTERBOARD_XKB(Name) Find(Xkb, "libxkbcommon.so.0", #Name, WaylandLibraries.Name);
    LETTERBOARD_WAYLAND_CLIENT(LETTERBOARD_CLIENT)
    LETTERBOARD_WAYLAND_CURSOR(LETTERBOARD_CURSOR)
    LETTERBOARD_XKBCOMMON(LETTERBOARD_XKB)
#undef LETTERBOARD_CLIENT
#undef LETTERBOARD_CURSOR
#undef LETTERBOARD_XKB
    Loaded = true;
}
