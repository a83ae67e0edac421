// replayer.cpp -- script steps turned into frames
#include "replayer.h"

#include <SDL.h>

#include <cstdio>

#include "common/frame_driver.h"
#include "common/session.h"

// Feeds a script's steps to the game one frame at a time and copies out what the observer saw. Run
// opens the session with the script's seed, queues the program or level, and then walks the steps,
// polling the window before each frame. The run ends with the last step or after the frame in
// which the window was closed.
bool Replayer::Run(const ReplayScript& script, ReplayReport& report)
{
    ReplaySession session;
    if (!session.Open(mOptions.root, mOptions.home, script.GetSeed()))
        return false;
    const bool program = script.GetMode() == ReplayScript::MODE_PROGRAM;
    if (program)
        session.QueueProgram();
    else if (!session.QueueLevel(script.GetLevelPath()))
        return false;

    FrameDriver driver(mOptions, program);
    if (!driver.OpenTrace())
    {
        std::fprintf(stderr, "replay: cannot write %s\n", mOptions.traceFile.c_str());
        return false;
    }
    bool closed = false;
    for (const ScriptStep& step : script.GetSteps())
    {
        for (int i = 0; i < step.frames && !closed; ++i)
        {
            // Tested before each frame, so a wait of 600 frames ends early once the level is
            // complete and takes none if it already was; 600 is the upper limit.
            if (step.kind == ScriptStep::WAIT_COMPLETE && driver.GetObserver().IsLevelComplete())
                break;
            closed = PollWindowClosed();
            // Typed text goes in with the step's first frame alone, or it would be typed again in
            // each frame the step lasts.
            driver.RunFrame(&step.keys, i == 0 ? step.text : std::string());
        }
        if (closed)
            break;
    }
    report = driver.GetObserver().Finish(driver.GetFrame(), closed);
    driver.Finish();
    report.picturesFailed = driver.HasFailedPicture();
    return true;
}

bool Replayer::PollWindowClosed()
{
    bool closed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT)
            closed = true;
    return closed;
}
