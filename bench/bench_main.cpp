// bench_main.cpp -- tavrin_bench: the game's costs on its shipped content, against the 16 ms frame
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdio>
#include <string>

#include "bench_clock.h"
#include "bench_services.h"
#include "bench_suites.h"
#include "utils/messages.h"
#include "utils/paths.h"

namespace
{

// Set by ReportBenchFailure and never cleared, so one failed check decides the exit code even if
// later benchmarks pass.
bool sFailed = false;

}  // namespace

void ReportBenchFailure(const std::string& message)
{
    std::fprintf(stderr, "tavrin_bench: FAILED: %s\n", message.c_str());
    sFailed = true;
}

bool HasBenchFailures() { return sFailed; }

int main(int argc, char** argv)
{
    SetProgramName("tavrin_bench");
    // Initialize takes the flags it knows out of argv, so whatever is left for the next check is
    // an unknown option.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    // The content lies in data/ beside the program, as for the game itself.
    if (argc > 0)
        SetWorkingDirectory(DirectoryOf(GetProgramPath(argv[0])));
    if (!StartBenchServices())
        return 1;
    // glGetString needs a current GL context, hence its place after the services' start; it can
    // return null, which the "?" below covers.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    benchmark::AddCustomContext("gl_renderer", renderer ? renderer : "?");
    benchmark::AddCustomContext("gl_version", version ? version : "?");

    // Registering only stores the functions; their timed loops run in RunSpecifiedBenchmarks.
    RegisterLevelBenchmarks();
    RegisterReplayBenchmarks();
    RegisterIntroBenchmarks();
    RegisterLevelSelectionBenchmarks();
    RegisterObjectBenchmarks();
    RegisterAddonQuestBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    StopBenchServices();
    // A reported failure does not stop the run, so the result is read last.
    return HasBenchFailures() ? 1 : 0;
}
