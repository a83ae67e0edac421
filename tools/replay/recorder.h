// recorder.h -- a person plays in the window; every frame's keys and typed characters are
// written as a replay script
#pragma once

#include <string>
#include <vector>

#include "common/replay_options.h"
#include "common/replay_report.h"
#include "common/replay_script.h"

class Recorder
{
public:
    explicit Recorder(const ReplayOptions& options) : mOptions(options) {}

    // Runs the level (or the program) from the real keyboard, paced like the game, until the
    // window is closed or Alt+F4; then writes the script to outPath, ending with the expectations
    // the run met. False when the game could not start or the script could not be written.
    bool Run(ReplayScript::Mode mode, const std::string& levelPath, unsigned seed, const std::string& outPath,
             ReplayReport& report);

private:
    // One run of equal frames, as a script line.
    struct KeyRun
    {
        std::vector<int> keys;
        std::string text;  // typed in the run's first frame
        int frames = 0;
    };

    // Polls the events as the game does (App::HandleGameEvent), the typed characters also to
    // text. True when the program should end after this frame.
    static bool PollEvents(std::string& text);
    static std::vector<int> HeldKeys();
    void AddFrame(const std::vector<int>& keys, const std::string& text);
    bool WriteScript(ReplayScript::Mode mode, const std::string& levelPath, unsigned seed, const std::string& outPath,
                     const ReplayReport& report) const;

    const ReplayOptions& mOptions;
    std::vector<KeyRun> mRuns;
};
