// bench_services.h -- the game's services brought up and taken down as the main program does, for the benchmarks
#pragma once

// Brings up the render system, keyboard, audio, typed-word buffer, the 1010 x 578 window, the
// fonts and the state manager, in the main program's order. False (with a message) when the
// render system or the window cannot start.
bool StartBenchServices();
// Takes everything down in the main program's order.
void StopBenchServices();

// Waits until the GL pipeline has drawn everything queued, so that the next timed section does
// not pay for the rasterisation of an earlier one.
void FinishGl();
