// X first where both are there: the Xlib host honours the stored window position, which a
// Wayland compositor keeps to itself. With neither, the chooser is the one to say so: it alone
// knows both were looked for.
#include "platform/HostChoice.h"

#include <cstdlib>

#include "platform/SysUtils.h"

namespace {

bool IsSet(const char* Name)
{
    const char* Value = std::getenv(Name);
    return Value && *Value;
}

// Nothing to connect to: opening says so, and the application ends as for any host that cannot open.
class TNoDisplayHost : public THost {
public:
    void Open() override
    {
        throw EPlatformError("cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
    std::unique_ptr<TWindow> CreateWindow(const TWindowParams& /*Params*/) override
    {
        throw EPlatformError("cannot create a window: no display is open");
    }
    bool PollEvent(THostEvent& /*Event*/) override { return false; }
    bool WaitEvent(THostEvent& /*Event*/) override { return false; }
};

}  // namespace

std::unique_ptr<THost> CreateDefaultHost()
{
    if (IsSet("DISPLAY")) return CreateX11Host();
    if (IsSet("WAYLAND_DISPLAY")) return CreateWaylandHost();
    return std::make_unique<TNoDisplayHost>();
}
