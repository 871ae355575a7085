// Start-up on the headless host, phase by phase: units, font engine, form load, show, first paint.
#include <benchmark/benchmark.h>

#include <chrono>

#include "forms/Unit1.h"
#include "platform/Application.h"
#include "platform/FontEngine.h"
#include "platform/Units.h"

namespace {

using TClock = std::chrono::steady_clock;

double Ms(TClock::time_point From, TClock::time_point To)
{
    return std::chrono::duration<double, std::milli>(To - From).count();
}

// Each iteration is a whole start and end; the font engine comes up on its own in the first
// text measurement, so it is made first here to be timed apart from the form.
void BM_Startup(benchmark::State& State)
{
    double Units = 0, Fonts = 0, Load = 0, Show = 0, Paint = 0, Finalize = 0;
    for (auto _ : State) {
        auto T0 = TClock::now();
        InitializeUnits();
        Application->Initialize();
        auto T1 = TClock::now();
        TFontEngine::Instance();
        auto T2 = TClock::now();
        Application->CreateForm(Form1);
        auto T3 = TClock::now();
        Form1->Show();
        auto T4 = TClock::now();
        Form1->Update();
        auto T5 = TClock::now();
        FinalizeUnits();
        auto T6 = TClock::now();
        Units += Ms(T0, T1), Fonts += Ms(T1, T2), Load += Ms(T2, T3), Show += Ms(T3, T4), Paint += Ms(T4, T5);
        Finalize += Ms(T5, T6);
    }
    auto Avg = [](double V) { return benchmark::Counter(V, benchmark::Counter::kAvgIterations); };
    State.counters["units_ms"] = Avg(Units);
    State.counters["fontengine_ms"] = Avg(Fonts);
    State.counters["formload_ms"] = Avg(Load);
    State.counters["show_ms"] = Avg(Show);
    State.counters["firstpaint_ms"] = Avg(Paint);
    State.counters["finalize_ms"] = Avg(Finalize);
}

}  // namespace

BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
