// What one drag step and one whole repaint of the board cost, and how that scales with the controls.
#include <benchmark/benchmark.h>

#include "bench/BenchBoard.h"

namespace {

// The harness's drag: 2 px right and 1 px down per motion, then back, a period of 50 motions.
TPoint DragPoint(long long Step)
{
    // Folding at 25 keeps the path free of jumps: step 25 gives K = 25 and (70, 45), step 30 gives
    // K = 20 and (60, 40), and step 50 is back at (20, 20).
    int Phase = static_cast<int>(Step % 50);
    int K = Phase < 25 ? Phase : 50 - Phase;
    return {20 + 2 * K, 20 + K};
}

void BM_DragStep(benchmark::State& State)
{
    TBenchBoard Board(static_cast<int>(State.range(0)), static_cast<TExtraLayout>(State.range(1)));
    // The first tile's corner is at (10, 5), so this press grabs it; LabMouseMove then needs
    // ssLeft alone in the shift state, as the moves below send it.
    Form1->DispatchMouse({maDown, mbLeft, TShiftState{ssLeft}, 20, 20, 0});
    Form1->Update();
    // Step 0 is the point of the press itself and would move nothing, so counting starts at 1.
    long long Step = 1, Pixels = 0;
    for (auto _ : State) {
        TPoint P = DragPoint(Step++);
        Form1->DispatchMouse({maMove, mbLeft, TShiftState{ssLeft}, P.X, P.Y, 0});
        // Taken before Update, while the rectangles this move made invalid are still waiting to be
        // painted.
        Pixels += TBenchBoard::InvalidArea();
        Form1->Update();
    }
    Form1->DispatchMouse({maUp, mbLeft, TShiftState{}, 20, 20, 0});
    State.SetItemsProcessed(State.iterations());
    State.counters["px_per_step"] = benchmark::Counter(static_cast<double>(Pixels), benchmark::Counter::kAvgIterations);
    State.counters["controls"] = static_cast<double>(Form1->ControlCount());
}

// The moves alone, without painting: the handlers, capture, invalidation and scroll-range upkeep.
void BM_DragMoveOnly(benchmark::State& State)
{
    TBenchBoard Board(static_cast<int>(State.range(0)), static_cast<TExtraLayout>(State.range(1)));
    Form1->DispatchMouse({maDown, mbLeft, TShiftState{ssLeft}, 20, 20, 0});
    long long Step = 1;
    for (auto _ : State) {
        TPoint P = DragPoint(Step++);
        Form1->DispatchMouse({maMove, mbLeft, TShiftState{ssLeft}, P.X, P.Y, 0});
    }
    State.SetItemsProcessed(State.iterations());
    State.counters["controls"] = static_cast<double>(Form1->ControlCount());
}

void BM_FullPaint(benchmark::State& State)
{
    TBenchBoard Board(static_cast<int>(State.range(0)), static_cast<TExtraLayout>(State.range(1)));
    const TRect Client = Form1->ClientRect();
    for (auto _ : State) {
        Form1->InvalidateRect(Client);
        Form1->Update();
    }
    State.SetItemsProcessed(State.iterations());
    // Each iteration repaints the same client area, so this needs no averaging.
    State.counters["px_per_step"] = static_cast<double>(Client.Width()) * Client.Height();
    State.counters["controls"] = static_cast<double>(Form1->ControlCount());
}

void Boards(benchmark::internal::Benchmark* B)
{
    // The names follow the order in which the benchmarks read range(0) and range(1).
    B->ArgNames({"labels", "spread"});
    for (int Labels : {15, 150, 1500}) B->Args({Labels, elStackedAway});
    // At 15 labels there are no extra ones to lay out, so a spread run would only repeat the
    // stacked one.
    for (int Labels : {150, 1500}) B->Args({Labels, elSpread});
}

}  // namespace

BENCHMARK(BM_DragStep)->Apply(Boards);
BENCHMARK(BM_DragMoveOnly)->Apply(Boards);
BENCHMARK(BM_FullPaint)->Apply(Boards);

BENCHMARK_MAIN();
