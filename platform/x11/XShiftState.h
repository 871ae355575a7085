// The keys and buttons an X input event says are held, as the layer names them.
#pragma once

#include "platform/Types.h"

// From an event's state mask: Shift, Control, Mod1 (Alt) and buttons 1 to 3.
TShiftState ShiftStateOf(unsigned XState);
// The layer's button for X buttons 1 to 3 and the bit it has in a state mask; false for the rest
// (the wheel's 4 to 7 and extra buttons).
bool LayerButtonOf(unsigned XButton, TMouseButton& Button, unsigned& StateBit);
// A press or release carries the state before it; this is the state after it, the button pressed
// held and the one released let go.
TShiftState ShiftStateAfterButton(unsigned XState, unsigned XButton, bool Pressed);
