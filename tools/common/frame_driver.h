// frame_driver.h -- one frame of the program in the main loop's order, fed from any input
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_pacer.h"
#include "replay_options.h"
#include "run_observer.h"

class GifAnimation;

class FrameDriver
{
public:
    // draw: every frame is drawn and shown (pictures, program runs, watched runs); a level run
    // without pictures only updates.
    FrameDriver(const ReplayOptions& options, bool draw);
    ~FrameDriver();

    // Opens the trace file when one is asked for; false when it cannot be written.
    bool OpenTrace();

    // Drains the window's events, which never reach the game in a driven run; true when the
    // window was closed.
    static bool DrainWindowEvents();

    // One frame: text to the typed-word buffer, the key table to the keyboard (or SDL's own table
    // when keys is null), the state manager's update, the drawing (and its picture), the slow-mode
    // word, the trace line and, in watched runs, the pause that fills the frame.
    void RunFrame(const std::vector<int>* keys, const std::string& text);
    // A frame past the end of the input, with no key held, run only so that the screens can
    // finish what the last frame started (the level complete screen grading and saving): it is
    // updated and observed, never drawn, pictured, traced or paced.
    void RunUnseenFrame();

    // Writes what waits for the end of the run: the last frame's PNG and the GIF. False, with a
    // message, when one cannot be written (the run's pictures then count as failed).
    bool Finish();

    int GetFrame() const { return mFrame; }
    RunObserver& GetObserver() { return mObserver; }
    bool HasFailedPicture() const { return mFailedPicture; }

private:
    // The pictures of the frame being drawn: numbered PNG, the GIF's frame, the last frame.
    void TakePictures();
    void FailPicture(const std::string& path);

    const ReplayOptions& mOptions;
    bool mDraw;
    int mFrame;
    FramePacer mPacer;  // the slow-mode word works in recordings and watched runs as in the game
    bool mFailedPicture;
    FILE* mTrace;
    std::unique_ptr<GifAnimation> mGif;
    std::vector<uint8_t> mLastPicture;  // the newest frame's pixels, kept for --png-last
    RunObserver mObserver;
};
