// intro_bench.cpp -- the intro's frame: the software composition of its canvas, and the upload
#include <benchmark/benchmark.h>

#include "app_state/cracktro_app_state.h"
#include "bench_clock.h"
#include "bench_keys.h"
#include "bench_services.h"
#include "bench_suites.h"
#include "rendering/image.h"
#include "rendering/render_sys.h"

namespace
{

// CracktroAppState::Draw as the frame loop calls it, one update before each draw, so the frames
// walk through the raster's swing, the scroller and both logo pairs. Draw is the composition plus
// one canvas upload and one textured quad; the upload is measured on its own below.
void BenchIntroDraw(benchmark::State& state)
{
    ReleaseAllKeys();
    CracktroAppState* intro = new CracktroAppState();
    RenderSys* render = RenderSys::Get();
    for (auto _ : state)
    {
        HoldKeys({});
        intro->Update();
        render->BeginFrame();
        FinishGl();
        const double start = NowMicros();
        intro->Draw();
        state.SetIterationTime((NowMicros() - start) / 1e6);
        FinishGl();
    }
    render->EndFrame();
    state.counters["frames"] = static_cast<double>(intro->GetFrameCount());
    delete intro;
}

// What the intro's canvas Unlock does after a frame's pixel writes: the whole 320 x 176 picture
// into its 512 x 256 texture.
void BenchCanvasUpload(benchmark::State& state)
{
    RenderSys* render = RenderSys::Get();
    Image canvas(render->GetVirtualSizeX(), render->GetVirtualSizeY());
    for (auto _ : state)
    {
        canvas.SetPixel(0, 0, 1, 2, 3, 255);  // a frame always writes pixels before its upload
        FinishGl();
        const double start = NowMicros();
        canvas.Lock();
        canvas.Unlock();
        state.SetIterationTime((NowMicros() - start) / 1e6);
        FinishGl();
    }
}

}  // namespace

void RegisterIntroBenchmarks()
{
    benchmark::RegisterBenchmark("IntroDraw", BenchIntroDraw)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("IntroCanvasUpload", BenchCanvasUpload)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}
