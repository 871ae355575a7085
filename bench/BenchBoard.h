// The real main form on the headless host, brought up and torn down around each benchmark.
#pragma once

#include <cstdint>

#include "platform/StdCtrls.h"
#include "tests/support/HeadlessBoard.h"

enum TExtraLayout { elStackedAway, elSpread };

class TBenchBoard {
public:
    // Labels beyond the form's own fifteen are set up as FormCreate sets up a tile.
    explicit TBenchBoard(int Labels = 15, TExtraLayout Layout = elStackedAway)
    {
        std::uint32_t Seed = 12345;
        auto Next = [&Seed](int Range) {
            Seed = Seed * 1103515245u + 12345u;
            return static_cast<int>((Seed >> 8) % static_cast<std::uint32_t>(Range));
        };
        // FormCreate picks letters and colours at random; fixed ones make runs comparable.
        for (int I = 0; I < Form1->ControlCount(); ++I)
            if (auto* Tile = dynamic_cast<TLabel*>(Form1->Control(I))) {
                Tile->SetCaption(std::string(1, static_cast<char>(192 + Next(32))));
                Tile->Font()->SetColor(Next(1 << 24));
            }
        // Away from the first column, so they neither cover tile 1 nor lie in its drag path.
        for (int I = 15; I < Labels; ++I) {
            TLabel* Lab = Form1->Create<TLabel>();
            Lab->SetParent(Form1);
            Lab->SetCaption(std::string(1, static_cast<char>(192 + I % 32)));
            if (Layout == elSpread) {
                Lab->SetLeft(100 + Next(370));
                Lab->SetTop(Next(465));
            } else {
                Lab->SetLeft(440);
                Lab->SetTop(440);
            }
            Lab->Font()->SetSize(24);
            Lab->SetTransparent(true);
            Lab->Font()->SetColor(Next(1 << 24));
        }
        Form1->Update();
    }
    TBenchBoard(const TBenchBoard&) = delete;
    TBenchBoard& operator=(const TBenchBoard&) = delete;

    static long long InvalidArea()
    {
        long long Area = 0;
        for (const TRect& R : Form1->InvalidRects()) Area += static_cast<long long>(R.Width()) * R.Height();
        return Area;
    }

private:
    THeadlessBoard FBoard;
};
