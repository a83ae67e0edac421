// bench_services.h -- the game's services brought up and taken down as the main program does, for the benchmarks
#pragma once

// Starts the program as the game does (App::StartUp, with a fixed seed). False (with a
// message) when the render system or the window cannot start.
bool StartBenchServices();
// Shuts the program down as the game does.
void StopBenchServices();

// Waits until the GL pipeline has drawn everything queued, so that the next timed section does
// not pay for the rasterisation of an earlier one.
void FinishGl();
