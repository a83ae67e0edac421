// frame_driver.cpp -- the main loop's frame steps, with the run observed after the update
#include "frame_driver.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "app_state/app_state_manager.h"
#include "frame_capture.h"
#include "rendering/render_sys.h"
#include "utils/keyboard.h"
#include "utils/typed_word_buffer.h"

namespace
{

// Runs the program one frame at a time: input goes in, the state manager updates, the observer
// looks at the result, and only then is the frame drawn, traced and, in real time, padded with a
// pause. The frame number, counted from 1, is shared by observer, pictures and trace.
const unsigned FRAME_TIME_MS = 16;
const unsigned SLOW_FRAME_TIME_MS = 64;

}  // namespace

bool ReplayOptions::WantsPicture(int frame) const
{
    // Testing pngEvery first avoids a division by zero. The binary search needs pngFrames in
    // ascending order.
    return (pngEvery > 0 && frame % pngEvery == 0) || std::binary_search(pngFrames.begin(), pngFrames.end(), frame);
}

// The options are kept by reference and must outlive the driver.
FrameDriver::FrameDriver(const ReplayOptions& options, bool draw)
    : mOptions(options), mDraw(draw || options.WantsPictures() || options.realtime), mFrame(0), mSlowMode(false),
      mFailedPicture(false), mTrace(nullptr)
{
}

FrameDriver::~FrameDriver()
{
    if (mTrace)
        std::fclose(mTrace);
}

bool FrameDriver::OpenTrace()
{
    // No trace asked for counts as success; mTrace stays null and RunFrame writes no lines.
    if (mOptions.traceFile.empty())
        return true;
    mTrace = std::fopen(mOptions.traceFile.c_str(), "w");
    return mTrace != nullptr;
}

void FrameDriver::RunFrame(const std::vector<int>* keys, const std::string& text)
{
    const unsigned startTicks = SDL_GetTicks();
    ++mFrame;
    for (char c : text)
        TypedWordBuffer::Get()->AddCharacter(c);
    if (keys)
    {
        static Uint8 table[SDLK_LAST];
        // The table is static, so keys of the frame before would stay down without this.
        std::memset(table, 0, sizeof table);
        for (int key : *keys)
            if (key >= 0 && key < SDLK_LAST)
                table[key] = 1;
        Keyboard::Get()->UpdateFromTable(table, SDLK_LAST);
    }
    else
        Keyboard::Get()->Update();
    AppStateManager::Get()->Update();
    mObserver.Observe(mFrame);
    if (mDraw)
    {
        RenderSys::Get()->BeginFrame();
        AppStateManager::Get()->Draw();
        // The picture must be taken between Draw and EndFrame, as CaptureFrame reads the frame
        // being drawn.
        if (mOptions.WantsPicture(mFrame) && !CaptureFrame(FramePath(mOptions.outDir, mFrame)))
        {
            std::fprintf(stderr, "replay: cannot write %s\n", FramePath(mOptions.outDir, mFrame).c_str());
            mFailedPicture = true;
        }
        RenderSys::Get()->EndFrame();
    }
    if (TypedWordBuffer::Get()->ConsumeWord("lull"))
        mSlowMode = !mSlowMode;
    if (mTrace)
        mObserver.WriteTraceLine(mTrace, mFrame);
    if (mOptions.realtime)
        PaceFrame(startTicks);
}

void FrameDriver::PaceFrame(unsigned startTicks) const
{
    // Unsigned subtraction stays right even when the tick counter wraps round.
    const unsigned elapsed = SDL_GetTicks() - startTicks;
    const unsigned target = mSlowMode ? SLOW_FRAME_TIME_MS : FRAME_TIME_MS;
    if (elapsed < target)
        SDL_Delay(target - elapsed);
}
