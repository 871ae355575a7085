// The real main form on the headless host, made afresh for each test.
#pragma once

#include <gtest/gtest.h>

#include "forms/Unit1.h"
#include "platform/Application.h"
#include "platform/Random.h"
#include "platform/Units.h"
#include "platform/headless/HeadlessHost.h"

class BoardTest : public ::testing::Test {
protected:
    static inline std::uint32_t ClockValue = 12345;

    void SetUp() override { MakeBoard(12345); }
    void TearDown() override { FinalizeUnits(); }

    // A new application and form whose board comes from the given clock reading.
    void MakeBoard(std::uint32_t Clock)
    {
        if (Application) FinalizeUnits();
        DownX = DownY = 0;
        ClockValue = Clock;
        RandomizeClock = [] { return ClockValue; };
        InitializeUnits();
        Application->Initialize();
        Application->CreateForm(Form1);
        ASSERT_NE(Form1, nullptr);
        Form1->Show();
        Form1->Update();
    }

    static THeadlessHost& Host() { return *static_cast<THeadlessHost*>(Application->Host()); }
    static THeadlessWindow& Window() { return *Host().Window(); }
    static TLabel* Tile(int I) { return static_cast<TLabel*>(Form1->Control(I - 1)); }

    static void Mouse(TMouseAction Action, TMouseButton Button, TShiftState Shift, int X, int Y)
    {
        Form1->DispatchMouse({Action, Button, Shift, X, Y, 0});
    }
};
