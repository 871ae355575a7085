// One mouse message as the window system hands it to a form: client pixels, keys and buttons held.
#pragma once

#include "platform/Types.h"

enum TMouseAction { maDown, maUp, maMove, maWheel };

struct TMouseMessage {
    TMouseAction Action = maMove;
    TMouseButton Button = mbLeft;  // of a press or release
    TShiftState Shift;             // keys and buttons held; ssDouble on the press of a double click
    int X = 0, Y = 0;              // in the form's client pixels
    // maWheel: notches; of the wheel, away from the user positive; of a sideways wheel (Horizontal),
    // to the right positive. Hosts report either as it comes; the form decides how it scrolls.
    int WheelDelta = 0;
    bool Horizontal = false;
};
