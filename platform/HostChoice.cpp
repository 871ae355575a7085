// X first where both are there: the Xlib host honours the stored window position, which a
// Wayland compositor keeps to itself.
#include "platform/HostChoice.h"

#include <cstdlib>

namespace {

bool IsSet(const char* Name)
{
    const char* Value = std::getenv(Name);
    return Value && *Value;
}

}  // namespace

std::unique_ptr<THost> CreateDefaultHost()
{
    if (!IsSet("DISPLAY") && IsSet("WAYLAND_DISPLAY")) return CreateWaylandHost();
    return CreateX11Host();
}
