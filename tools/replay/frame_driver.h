// frame_driver.h -- one frame of the program in the main loop's order, fed from any input
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "replay_options.h"
#include "run_observer.h"

class FrameDriver
{
public:
    // draw: every frame is drawn and shown (pictures, program runs, watched runs); a level run
    // without pictures only updates.
    FrameDriver(const ReplayOptions& options, bool draw);
    ~FrameDriver();

    // Opens the trace file when one is asked for; false when it cannot be written.
    bool OpenTrace();

    // One frame: text to the typed-word buffer, the key table to the keyboard (or SDL's own table
    // when keys is null), the state manager's update, the drawing (and its picture), the slow-mode
    // word, the trace line and, in watched runs, the pause that fills the frame.
    void RunFrame(const std::vector<int>* keys, const std::string& text);

    int GetFrame() const { return mFrame; }
    RunObserver& GetObserver() { return mObserver; }
    bool HasFailedPicture() const { return mFailedPicture; }

private:
    void PaceFrame(unsigned startTicks) const;

    const ReplayOptions& mOptions;
    bool mDraw;
    int mFrame;
    bool mSlowMode;
    bool mFailedPicture;
    FILE* mTrace;
    RunObserver mObserver;
};
