// jump_slack.cpp -- jump presses found in a script's input, moved, and replayed
#include "jump_slack.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "common/replay_report.h"
#include "game/game.h"
#include "replayer.h"

// Measures how far each jump press of a script can move before the level stops ending perfect.
// Measure replays the script once as written, Expand turns its steps into one entry per frame, and
// FindPresses picks the jumps out of those entries. RunShifted then rebuilds a script for each
// shift of each press and replays it through RunPerfect. The results land in the held array of
// JumpPress, from which the window methods and Print take their figures. Print also shows the
// completion frame that Measure stored, so it belongs after Measure.
int JumpPress::EarliestShift() const
{
    if (!HeldAt(0))
        return 0;
    int shift = 0;
    // The limit is tested before HeldAt, which keeps the index inside the array. With -3, -1 and 0
    // held but not -2, this stops at -1.
    while (shift > -MAX_SHIFT && HeldAt(shift - 1))
        --shift;
    return shift;
}

int JumpPress::LatestShift() const
{
    if (!HeldAt(0))
        return 0;
    int shift = 0;
    while (shift < MAX_SHIFT && HeldAt(shift + 1))
        ++shift;
    return shift;
}

// Counts shifts that stand apart from 0 as well, unlike Window: held at -3, -1, 0 and +1 gives 3
// here, while the window runs from -1 to +1.
int JumpPress::ShiftsHeld() const
{
    int count = 0;
    for (int shift = -MAX_SHIFT; shift <= MAX_SHIFT; ++shift)
        if (shift != 0 && HeldAt(shift))
            ++count;
    return count;
}

bool JumpSlack::Holds(const Frame& frame, int key)
{
    return std::find(frame.keys.begin(), frame.keys.end(), key) != frame.keys.end();
}

void JumpSlack::Expand(const ReplayScript& script, std::vector<Frame>& frames, std::vector<ScriptStep>& tail)
{
    const std::vector<ScriptStep>& steps = script.GetSteps();
    size_t i = 0;
    for (; i < steps.size() && steps[i].kind != ScriptStep::WAIT_COMPLETE; ++i)
    {
        // A reactive wait lasts as long as the level makes it: it stays one step, and no press
        // moves across it.
        if (steps[i].kind == ScriptStep::WAIT_UNTIL)
        {
            Frame frame;
            // Points into the script's own steps, so the frames must not outlive them.
            frame.wait = &steps[i];
            frame.line = steps[i].line;
            frames.push_back(frame);
            continue;
        }
        for (int f = 0; f < steps[i].frames; ++f)
        {
            Frame frame;
            frame.keys = steps[i].keys;
            // A step's text is typed once, so it goes on the first of its frames; on each one it
            // would be typed again and again.
            frame.text = f == 0 ? steps[i].text : std::string();
            frame.line = steps[i].line;
            frames.push_back(frame);
        }
    }
    // The tail begins with the completion wait itself and is empty when the script has none.
    tail.assign(steps.begin() + i, steps.end());
}

void JumpSlack::FindPresses(const std::vector<Frame>& frames, std::vector<JumpPress>& presses)
{
    for (size_t i = 0; i < frames.size(); ++i)
    {
        // A press starts where space is down and was not down one entry earlier. A reactive wait
        // has no keys, so space held on both sides of it counts as two presses.
        if (frames[i].wait || !Holds(frames[i], SDLK_SPACE) || (i > 0 && Holds(frames[i - 1], SDLK_SPACE)))
            continue;
        if (Holds(frames[i], SDLK_DOWN))
            continue;  // a drop through a floor, not a jump
        JumpPress press;
        press.frame = int(i) + 1;
        press.line = frames[i].line;
        while (i + press.length < frames.size() && !frames[i + press.length].wait &&
               Holds(frames[i + press.length], SDLK_SPACE))
            ++press.length;
        presses.push_back(press);
    }
}

// False means that the run could not be made; a level that was lost or left unfinished gives true
// with perfect false.
bool JumpSlack::RunPerfect(const ReplayScript& script, bool& perfect, int* completeFrame)
{
    ReplayReport report;
    Replayer replayer(mOptions);
    if (!replayer.Run(script, report))
        return false;
    const PlayedLevel* level = report.GetLastLevel();
    perfect = level && level->complete && level->grade == RESULT_PERFECT;
    if (completeFrame)
        *completeFrame = level && level->complete ? level->completeFrame : 0;
    return true;
}

bool JumpSlack::RunShifted(const ReplayScript& script, const std::vector<Frame>& frames,
                           const std::vector<ScriptStep>& tail, const JumpPress& press, int shift, bool& perfect)
{
    // Frames count from 1, indexes from 0: a press at frame 10 moved by -2 starts at index 7.
    const int first = press.frame - 1 + shift;
    perfect = false;
    if (first < 0 || first + press.length > int(frames.size()))
        return true;  // the press would leave the input: counts as not working
    // Covers the old span, the new one and what lies between: for frame 10, length 4 and shift -2,
    // indexes 7 to 12.
    for (int f = std::min(first, press.frame - 1); f < std::max(first, press.frame - 1) + press.length; ++f)
        if (frames[f].wait)
            return true;  // or cross a reactive wait: the same
    std::vector<Frame> shifted = frames;
    // The old span is cleared before the new one is set, because they may overlap. In the other
    // order, clearing 9 to 12 would also wipe 9 and 10 of the new span 7 to 10.
    for (int f = press.frame - 1; f < press.frame - 1 + press.length; ++f)
    {
        std::vector<int>& keys = shifted[f].keys;
        keys.erase(std::remove(keys.begin(), keys.end(), int(SDLK_SPACE)), keys.end());
    }
    for (int f = first; f < first + press.length; ++f)
        if (!Holds(shifted[f], SDLK_SPACE))
            shifted[f].keys.push_back(SDLK_SPACE);

    std::vector<ScriptStep> steps;
    for (const Frame& frame : shifted)
    {
        if (frame.wait)
        {
            steps.push_back(*frame.wait);
            continue;
        }
        ScriptStep step;
        step.keys = frame.keys;
        step.text = frame.text;
        step.line = frame.line;
        steps.push_back(step);
    }
    steps.insert(steps.end(), tail.begin(), tail.end());
    // A copy takes the new steps, since the wait pointers lead into the original and the next
    // shift starts from it again.
    ReplayScript copy = script;
    copy.SetSteps(steps);
    return RunPerfect(copy, perfect);
}

bool JumpSlack::Measure(const ReplayScript& script, bool& perfect, std::vector<JumpPress>& presses)
{
    presses.clear();
    if (!RunPerfect(script, perfect, &mCompleteFrame))
        return false;
    std::vector<Frame> frames;
    std::vector<ScriptStep> tail;
    Expand(script, frames, tail);
    FindPresses(frames, presses);
    for (JumpPress& press : presses)
    {
        press.held[JumpPress::MAX_SHIFT] = perfect;
        // Runs even when the script as written is not perfect. Five presses mean up to 30 replays
        // besides the first.
        for (int shift = -JumpPress::MAX_SHIFT; shift <= JumpPress::MAX_SHIFT; ++shift)
            if (shift != 0 && !RunShifted(script, frames, tail, press, shift, press.held[shift + JumpPress::MAX_SHIFT]))
                return false;
    }
    return true;
}

void JumpSlack::Print(const std::string& level, bool perfect, const std::vector<JumpPress>& presses, FILE* out) const
{
    std::fprintf(out, "level: %s, %s as written\n", level.c_str(), perfect ? "100% perfect" : "NOT perfect");
    int held = 0;
    // Starts at the widest window there can be, 7 frames for shifts of up to 3.
    int narrowest = 2 * JumpPress::MAX_SHIFT + 1;
    int oneFrame = 0;
    for (const JumpPress& press : presses)
    {
        std::fprintf(out, "  press at frame %d (line %d):", press.frame, press.line);
        for (int shift = -JumpPress::MAX_SHIFT; shift <= JumpPress::MAX_SHIFT; ++shift)
            if (shift != 0)
                std::fprintf(out, " %+d %s", shift, press.HeldAt(shift) ? "ok" : "no");
        std::fprintf(out, ", window %d frames (%+d..%+d)\n", press.Window(), press.EarliestShift(),
                     press.LatestShift());
        held += press.ShiftsHeld();
        narrowest = std::min(narrowest, press.Window());
        if (press.Window() == 1)
            ++oneFrame;
    }
    if (presses.empty())
        narrowest = 0;
    std::fprintf(out, "slack: frame %d presses %d shifts %d/%d window-min %d one-frame %d%s\n", mCompleteFrame,
                 int(presses.size()), held, int(presses.size()) * 2 * JumpPress::MAX_SHIFT, narrowest, oneFrame,
                 perfect ? "" : " not-perfect");
}
