// replayer.h -- runs a script: the game brought up, its steps fed frame by frame, the run observed
#pragma once

#include "common/replay_options.h"
#include "common/replay_report.h"
#include "common/replay_script.h"

class FrameDriver;

class Replayer
{
public:
    explicit Replayer(const ReplayOptions& options) : mOptions(options) {}

    // Plays the script's input from its first screen and stops at the end of the input (or when
    // the window is closed). False when the game could not start; the report holds the run.
    bool Run(const ReplayScript& script, ReplayReport& report);

private:
    // The playing screen hands a finished level over in the frame after the exit; one to spare.
    static const int MAX_GRADING_FRAMES = 2;

    static void LetTheLevelBeGraded(FrameDriver& driver);
    // Whether a wait for completion or for a condition is over before the next frame.
    static bool StepIsOver(FrameDriver& driver, const ScriptStep& step);
    // Runs the step's frames, handing text over in the first one run. False when a reactive wait
    // ran out: waitFailure then says where and why.
    static bool RunStep(FrameDriver& driver, const ScriptStep& step, std::string& text, bool& closed,
                        std::string& waitFailure);

    const ReplayOptions& mOptions;
};
