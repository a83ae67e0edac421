// jump_slack.h -- how forgiving a script's jumps are: every jump press moved a few frames earlier
// and later, the level replayed each time, and whether it still ends "100% perfect"
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "common/replay_options.h"
#include "common/replay_script.h"

// One press of the jump key and what its shifted copies gave.
struct JumpPress
{
    static const int MAX_SHIFT = 3;  // frames tried either way

    int frame = 0;                      // run frame in which the press starts (a reactive wait before
                                        // it counts as one frame)
    int line = 0;                       // script line it comes from
    int length = 0;                     // frames the key is held
    bool held[2 * MAX_SHIFT + 1] = {};  // shift -3 .. +3 still perfect (index shift + MAX_SHIFT)

    bool HeldAt(int shift) const { return held[shift + MAX_SHIFT]; }
    // Shifts in a row from 0 that still work, earlier (negative) and later (positive).
    int EarliestShift() const;
    int LatestShift() const;
    // Frames the press may start on and still work, counting only shifts joined to the original
    // (0 when the script as written does not work).
    int Window() const { return HeldAt(0) ? LatestShift() - EarliestShift() + 1 : 0; }
    int ShiftsHeld() const;  // of the 2 * MAX_SHIFT shifted copies
};

class JumpSlack
{
public:
    explicit JumpSlack(const ReplayOptions& options) : mOptions(options) {}

    // Replays the script as written, then every shifted copy of every jump press (space pressed
    // without down: a press with down held drops through a floor). False when the game could
    // not start; perfect tells whether the script as written ends "100% perfect".
    bool Measure(const ReplayScript& script, bool& perfect, std::vector<JumpPress>& presses);
    // Run frame in which the script as written reached the exit (0: it did not), after Measure.
    int GetCompleteFrame() const { return mCompleteFrame; }

    // The presses, one line each, and a summary line that scripts read:
    // "slack: frame C presses N shifts H/T window-min W one-frame F"
    void Print(const std::string& level, bool perfect, const std::vector<JumpPress>& presses, FILE* out) const;

private:
    // One frame of input, as the script holds it.
    struct Frame
    {
        std::vector<int> keys;
        std::string text;
        int line = 0;
        const ScriptStep* wait = nullptr;  // a reactive wait, kept whole: no frame of its own
    };

    // The script's input frame by frame up to its first wait for completion (kept as the tail);
    // each reactive wait is one entry.
    static void Expand(const ReplayScript& script, std::vector<Frame>& frames, std::vector<ScriptStep>& tail);
    static bool Holds(const Frame& frame, int key);
    static void FindPresses(const std::vector<Frame>& frames, std::vector<JumpPress>& presses);
    // Runs the input with this press moved by shift frames; false when it leaves the input.
    bool RunShifted(const ReplayScript& script, const std::vector<Frame>& frames, const std::vector<ScriptStep>& tail,
                    const JumpPress& press, int shift, bool& perfect);
    bool RunPerfect(const ReplayScript& script, bool& perfect, int* completeFrame = nullptr);

    const ReplayOptions& mOptions;
    int mCompleteFrame = 0;
};
