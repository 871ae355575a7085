// The screen the program runs on: its logical resolution.
#pragma once

class TScreen {
public:
    // Fonts are sized in points through this; 96 unless the desktop says otherwise.
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value) { FPixelsPerInch = Value > 0 ? Value : 96; }

private:
    int FPixelsPerInch = 96;
};

extern TScreen* Screen;
