// frame_pacer.cpp -- slow mode and the sleep that fills a frame to its fixed time
#include "app/frame_pacer.h"

#include <SDL.h>

#include "app/app_config.h"
#include "utils/typed_word_buffer.h"

void FramePacer::CheckSlowModeWord()
{
    if (TypedWordBuffer::Get()->ConsumeWord(SLOW_MODE_WORD))
        mSlowMode = !mSlowMode;
}

unsigned FramePacer::GetFrameTime() const { return mSlowMode ? SLOW_FRAME_TIME_MS : FRAME_TIME_MS; }

void FramePacer::Pace(unsigned startTicks) const
{
    const unsigned elapsed = SDL_GetTicks() - startTicks;
    const unsigned target = GetFrameTime();
    if (elapsed < target)
        SDL_Delay(target - elapsed);
}
