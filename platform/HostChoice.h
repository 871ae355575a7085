// The hosts a desktop build carries; which one runs is chosen by the environment when the
// program starts (CreateDefaultHost), so one executable serves X and Wayland desktops.
#pragma once

#include <memory>

#include "platform/Host.h"

// Xlib: with DISPLAY set (XWayland included).
std::unique_ptr<THost> CreateX11Host();
// libwayland-client: with only WAYLAND_DISPLAY set.
std::unique_ptr<THost> CreateWaylandHost();
