// frame_pacer.h -- slow mode and the sleep that fills a frame to its fixed time
#pragma once

class FramePacer
{
public:
    FramePacer() : mSlowMode(false) {}

    // Inverts slow mode when the slow-mode word has been typed (consuming it); once per frame,
    // after the frame is shown.
    void CheckSlowModeWord();
    // Sleeps out the rest of the frame that began at startTicks (SDL_GetTicks). A slow frame is
    // never made up for: the game counts frames, not time.
    void Pace(unsigned startTicks) const;
    // The frame time now in force: 16 ms, or 64 ms in slow mode.
    unsigned GetFrameTime() const;
    bool IsSlowMode() const { return mSlowMode; }

private:
    bool mSlowMode;
};
