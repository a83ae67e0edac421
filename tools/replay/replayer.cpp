// replayer.cpp -- script steps turned into frames
#include "replayer.h"

#include <SDL.h>

#include <cstdio>

#include "common/frame_driver.h"
#include "common/session.h"
#include "common/wait_condition.h"
#include "utils/messages.h"

bool Replayer::Run(const ReplayScript& script, ReplayReport& report)
{
    ReplaySession session;
    if (!session.Open(mOptions.root, mOptions.home, script.GetSeed()))
        return false;
    const bool program = script.GetMode() == ReplayScript::MODE_PROGRAM;
    if (program)
        session.QueueProgram();
    else
    {
        // Found once the game folder is the working folder, as the game finds its own levels.
        std::string error;
        const std::string levelPath = script.ResolveLevelPath(error);
        if (levelPath.empty())
        {
            PrintMessage("%s", error.c_str());
            return false;
        }
        if (!session.QueueLevel(levelPath))
            return false;
    }

    FrameDriver driver(mOptions, program);
    if (!driver.OpenTrace())
    {
        std::fprintf(stderr, "replay: cannot write %s\n", mOptions.traceFile.c_str());
        return false;
    }
    bool closed = false;
    std::string waitFailure;
    std::string text;  // typed characters still to hand over: a step may end before its first frame
    for (const ScriptStep& step : script.GetSteps())
    {
        text += step.text;
        if (!RunStep(driver, step, text, closed, waitFailure) || closed)
            break;
    }
    const int framesRun = driver.GetFrame();
    if (!closed && waitFailure.empty())
        LetTheLevelBeGraded(driver);
    report = driver.GetObserver().Finish(framesRun, closed);
    report.waitFailure = waitFailure;
    driver.Finish();
    report.picturesFailed = driver.HasFailedPicture();
    return true;
}

// A script ends on the frame its level reaches the exit; the level complete screen takes over in
// the next one, grading the run and saving it in the run's home. The grade reported is the one that
// screen decides, so the frames it needs are run, unseen, after the script's own.
void Replayer::LetTheLevelBeGraded(FrameDriver& driver)
{
    for (int i = 0;
         i < MAX_GRADING_FRAMES && driver.GetObserver().IsLevelComplete() && !driver.GetObserver().IsLevelGraded(); ++i)
        driver.RunUnseenFrame();
}

bool Replayer::StepIsOver(FrameDriver& driver, const ScriptStep& step)
{
    if (step.kind == ScriptStep::WAIT_COMPLETE)
        return driver.GetObserver().IsLevelComplete();
    if (step.kind == ScriptStep::WAIT_UNTIL)
    {
        const Game* game = driver.GetObserver().GetGame();
        return game && WaitConditionHolds(*step.until, *game);
    }
    return false;
}

bool Replayer::RunStep(FrameDriver& driver, const ScriptStep& step, std::string& text, bool& closed,
                       std::string& waitFailure)
{
    for (int i = 0; i < step.frames && !closed; ++i)
    {
        if (StepIsOver(driver, step))
            return true;
        closed = FrameDriver::DrainWindowEvents();
        driver.RunFrame(&step.keys, text);
        text.clear();
    }
    if (closed || step.kind != ScriptStep::WAIT_UNTIL || StepIsOver(driver, step))
        return true;
    waitFailure = step.file + ":" + std::to_string(step.line) + ": until " + step.until->source +
                  ": did not hold within " + std::to_string(step.frames) + " frames (run frame " +
                  std::to_string(driver.GetFrame()) + "); the run stopped there";
    return false;
}
