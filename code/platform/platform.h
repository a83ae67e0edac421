// platform.h -- the few services that differ between the desktop and the browser
#pragma once

// Each platform has one source file in a folder of its own (platform/linux/, platform/web/ ...);
// the build compiles the folder of the platform it builds for and no other, so no game code
// needs to ask which platform it runs on.

#include <string>

class App;

// Readies the process before SDL starts. The desktop lets Mesa's software renderer draw on the
// program's own thread (LP_NUM_THREADS=0) unless the player set a value of their own.
// Hook for the browser: mount the persistent store over the documents folder here.
void PreparePlatform();

// Empty when a window can be opened; otherwise the one line that tells the player why not.
// The desktop checks for an X display before SDL may fall back to drawing on the text terminal.
std::string WhyNoWindow(const std::string& programName);

// Runs the program's frames (App::RunFrame) until one asks to quit, each filled to its frame time.
// The desktop loops here and sleeps; hook for the browser: hand App::RunFrame to the page's frame
// callback instead.
void RunFrames(App& app);

// Makes a save file just written durable where the platform needs a step of its own: nothing on
// the desktop (the file is on disk); hook for the browser, which copies its file system to the
// page's persistent store. Meant to be called right after the save file is replaced.
void SyncSaveFolder();
