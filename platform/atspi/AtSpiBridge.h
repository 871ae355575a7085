// Accessibility on Linux desktops: AT-SPI 2 over D-Bus, for the X and Wayland hosts alike.
#pragma once

#include <memory>

#include "platform/Accessible.h"

// Looks for a screen reader once started; until one switches the desktop's accessibility on it
// holds no connection but the session bus's, and without a session bus none at all.
std::unique_ptr<TAccessibility> CreateAtSpiBridge();
