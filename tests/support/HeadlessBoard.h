// The real main form on the headless host, shown and painted once, torn down with the object.
#pragma once

#include <cstdint>

#include "forms/Unit1.h"
#include "platform/Application.h"
#include "platform/Random.h"
#include "platform/Units.h"
#include "platform/headless/HeadlessHost.h"

class THeadlessBoard {
public:
    struct TOptions {
        std::uint32_t Clock = 12345;  // the reading the form's random letters and colours start from
        int PixelsPerInch = 96;       // the screen's
    };

    THeadlessBoard() : THeadlessBoard(TOptions{}) {}
    explicit THeadlessBoard(TOptions Options)
    {
        ClockValue = Options.Clock;
        RandomizeClock = [] { return ClockValue; };
        DownX = DownY = 0;
        const int WasPixelsPerInch = THeadlessHost::DefaultPixelsPerInch;
        THeadlessHost::DefaultPixelsPerInch = Options.PixelsPerInch;
        InitializeUnits();
        THeadlessHost::DefaultPixelsPerInch = WasPixelsPerInch;
        Application->Initialize();
        Application->CreateForm(Form1);
        if (Form1) {
            Form1->Show();
            Form1->Update();
        }
    }
    ~THeadlessBoard() { FinalizeUnits(); }
    THeadlessBoard(const THeadlessBoard&) = delete;
    THeadlessBoard& operator=(const THeadlessBoard&) = delete;

    static THeadlessHost& Host() { return *static_cast<THeadlessHost*>(Application->Host()); }
    static THeadlessWindow& Window() { return *Host().Window(); }
    // Tile N counts from 1, in the order the form made them.
    static TLabel* Tile(int N) { return static_cast<TLabel*>(Form1->Control(N - 1)); }
    // The clock reading the board was made from.
    static std::uint32_t Clock() { return ClockValue; }

private:
    static inline std::uint32_t ClockValue = 12345;
};
