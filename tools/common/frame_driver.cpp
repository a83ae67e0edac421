// frame_driver.cpp -- the main loop's frame steps, with the run observed after the update
#include "frame_driver.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "app/app.h"
#include "app/app_config.h"
#include "common/gif_output.h"
#include "common/png_output.h"
#include "frame_capture.h"
#include "rendering/render_sys.h"
#include "utils/keyboard.h"
#include "utils/messages.h"
#include "utils/typed_word_buffer.h"

// Runs the game frame by frame for a replay: input goes in, the screens update, the observer looks
// at the result, and only then come drawing, tracing and pacing. Pictures are taken from a
// callback inside the drawing, because the screen must be read before the frame ends. The last
// picture and the GIF stay in memory until Finish writes them, so it has to follow the last frame.
// A failed picture does not stop the run; it makes Finish return false. The list pngFrames must be
// sorted for the binary search.
bool ReplayOptions::WantsPicture(int frame) const
{
    return (pngEvery > 0 && frame % pngEvery == 0) || std::binary_search(pngFrames.begin(), pngFrames.end(), frame);
}

// Frames count from 1, so a gifEvery of 3 picks 3, 6, 9. It must not be 0 when a GIF path is set.
bool ReplayOptions::WantsGifFrame(int frame) const { return !gifPath.empty() && frame % gifEvery == 0; }

FrameDriver::FrameDriver(const ReplayOptions& options, bool draw)
    : mOptions(options), mDraw(draw || options.WantsPictures() || options.realtime), mFrame(0), mFailedPicture(false),
      mTrace(nullptr)
{
}

FrameDriver::~FrameDriver()
{
    if (mTrace)
        std::fclose(mTrace);
}

bool FrameDriver::OpenTrace()
{
    if (mOptions.traceFile.empty())
        return true;
    mTrace = std::fopen(mOptions.traceFile.c_str(), "w");
    return mTrace != nullptr;
}

bool FrameDriver::DrainWindowEvents()
{
    bool closed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT)
            closed = true;
    return closed;
}

// Null keys means the live keyboard is read, while an empty list means no key is held. Text goes
// in before the update so that this frame can react to it.
void FrameDriver::RunFrame(const std::vector<int>* keys, const std::string& text)
{
    const unsigned startTicks = SDL_GetTicks();
    ++mFrame;
    for (char c : text)
        TypedWordBuffer::Get()->AddCharacter(c);
    if (keys)
    {
        static Uint8 table[SDLK_LAST];
        std::memset(table, 0, sizeof table);
        for (int key : *keys)
            if (key >= 0 && key < SDLK_LAST)
                table[key] = 1;
        Keyboard::Get()->UpdateFromTable(table, SDLK_LAST);
    }
    else
        Keyboard::Get()->Update();
    App::UpdateScreens();
    mObserver.Observe(mFrame);
    if (mDraw)
        App::DrawFrame([this] { TakePictures(); });
    mPacer.CheckSlowModeWord();
    if (mTrace)
        mObserver.WriteTraceLine(mTrace, mFrame);
    if (mOptions.realtime)
        mPacer.Pace(startTicks);
}

// Advances the game with no key held and without drawing, tracing or pacing. The frame still
// counts, so later picture numbers include it.
void FrameDriver::RunUnseenFrame()
{
    ++mFrame;
    static const Uint8 table[SDLK_LAST] = {};
    Keyboard::Get()->UpdateFromTable(table, SDLK_LAST);
    App::UpdateScreens();
    mObserver.Observe(mFrame);
}

void FrameDriver::TakePictures()
{
    const bool numbered = mOptions.WantsPicture(mFrame);
    const bool forGif = mOptions.WantsGifFrame(mFrame);
    if (!numbered && !forGif && mOptions.pngLast.empty())
        return;
    std::vector<uint8_t> pixels;
    if (!ReadVirtualScreen(pixels))
    {
        FailPicture("frame " + std::to_string(mFrame));
        return;
    }
    if (numbered && !WritePicture(FramePath(mOptions.outDir, mFrame), pixels, mOptions.pngScale))
        FailPicture(FramePath(mOptions.outDir, mFrame));
    // Each GIF frame stands for the frames up to the next one it holds.
    if (forGif && !mGif)
        mGif.reset(new GifAnimation(RenderSys::Get()->GetVirtualSizeX(), RenderSys::Get()->GetVirtualSizeY(),
                                    mOptions.gifScale));
    if (forGif)
        mGif->AddFrame(pixels, static_cast<int>(FRAME_TIME_MS) * mOptions.gifEvery);
    // Has to come last: the swap takes the pixels away from the uses above.
    if (!mOptions.pngLast.empty())
        mLastPicture.swap(pixels);
}

void FrameDriver::FailPicture(const std::string& path)
{
    PrintMessage("cannot write %s", path.c_str());
    mFailedPicture = true;
}

bool FrameDriver::Finish()
{
    // An empty picture means no frame was ever read back, which counts as a failure.
    if (!mOptions.pngLast.empty() &&
        (mLastPicture.empty() || !WritePicture(mOptions.pngLast, mLastPicture, mOptions.pngScale)))
        FailPicture(mOptions.pngLast + (mLastPicture.empty() ? " (no frame was drawn)" : ""));
    if (!mOptions.gifPath.empty())
    {
        std::vector<uint8_t> bytes;
        if (!mGif)
            FailPicture(mOptions.gifPath + " (no frame of the run was one for it)");
        else if (!mGif->Encode(bytes) || WriteIfChanged(mOptions.gifPath, bytes) == WriteResult::FAILED)
            FailPicture(mOptions.gifPath);
    }
    return !mFailedPicture;
}
