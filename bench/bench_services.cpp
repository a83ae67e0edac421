// bench_services.cpp -- the game's own start-up and shutdown, for the benchmarks
#include "bench_services.h"

#include <GL/gl.h>

#include <memory>

#include "app/app.h"

namespace
{

// The C library's own starting seed: runs of the benchmarks draw the same random numbers, as they
// did before the benchmarks started the program the game's way.
const unsigned BENCH_SEED = 1;

std::unique_ptr<App> sApp;

}  // namespace

bool StartBenchServices()
{
    sApp.reset(new App());
    if (sApp->StartUp(BENCH_SEED))
        return true;
    sApp.reset();
    return false;
}

void StopBenchServices()
{
    if (sApp)
        sApp->ShutDown();
    sApp.reset();
}

void FinishGl() { glFinish(); }
