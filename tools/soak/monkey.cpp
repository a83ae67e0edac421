// monkey.cpp -- episodes of random input, one per screen visit, each ending on the screen's way out
#include "monkey.h"

#include <SDL.h>

#include <cstdlib>

#include "app_state/choose_level_app_state.h"
#include "common/replay_report.h"
#include "common/wait_condition.h"

namespace
{

// The cheat and test words of the README, which act once per typing.
const char* const WORDS[] = {"lull", "yop", "666", "bonk", "grand", "zap", "yelp", "kbd", "gorbel", "mercy"};
const int WORD_COUNT = sizeof WORDS / sizeof WORDS[0];

// Held together on the playing screen: moves, jumps, climbs, drops through floors, spells.
const std::vector<std::vector<int>> PLAY_KEYS = {
    {SDLK_RIGHT},
    {SDLK_LEFT},
    {SDLK_RIGHT, SDLK_SPACE},
    {SDLK_LEFT, SDLK_SPACE},
    {SDLK_SPACE},
    {SDLK_UP},
    {SDLK_DOWN},
    {SDLK_DOWN, SDLK_SPACE},
    {SDLK_LCTRL},
    {SDLK_RCTRL},
    {SDLK_RIGHT, SDLK_LCTRL},
    {SDLK_LEFT, SDLK_RCTRL},
    {SDLK_UP, SDLK_RIGHT},
    {SDLK_UP, SDLK_LEFT},
    {},
};
// Keys that take no screen but the playing screen anywhere (so they do not end a visit early).
const std::vector<int> HARMLESS_KEYS = {SDLK_LEFT,  SDLK_RIGHT,  SDLK_UP,     SDLK_DOWN,    SDLK_LCTRL,
                                        SDLK_RCTRL, SDLK_RETURN, SDLK_PAGEUP, SDLK_PAGEDOWN};
// Every key the playing screen reads, for random chords.
const std::vector<int> ALL_PLAY_KEYS = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_SPACE, SDLK_LCTRL, SDLK_RCTRL};
const std::vector<int> SELECTION_NOISE = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_PAGEUP, SDLK_PAGEDOWN};

const int EPISODE_LIMIT = 30000;  // no visit of one screen lasts this long

}  // namespace

Monkey::Monkey(unsigned seed, const SolutionBook& solutions, const std::vector<std::vector<std::string>>& questLevels)
    : mRandom(seed), mSolutions(solutions), mQuestLevels(questLevels)
{
}

int Monkey::Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(mRandom); }

bool Monkey::Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(mRandom) < p; }

FrameInput Monkey::Next(const ScreenView& view)
{
    if (view.state != mState)
        StartEpisode(view);
    ++mEpisodeFrames;
    if (mWayOutFrames >= 0)
        ++mWayOutFrames;
    WatchProgress(view);
    SkipReactiveWaits(view);
    if (mPlan.empty())
        Plan(view);
    FrameInput input = mPlan.front();
    mPlan.pop_front();
    return input;
}

// A solution's reactive wait ends once its condition holds: the rest of its frames are dropped, and
// typed characters of the first dropped frame go on with the next.
void Monkey::SkipReactiveWaits(const ScreenView& view)
{
    while (!mPlan.empty() && mPlan.front().until && view.game && WaitConditionHolds(*mPlan.front().until, *view.game))
    {
        const int step = mPlan.front().waitStep;
        std::string text;
        while (!mPlan.empty() && mPlan.front().waitStep == step)
        {
            text += mPlan.front().text;
            mPlan.pop_front();
        }
        if (!mPlan.empty())
            mPlan.front().text = text + mPlan.front().text;
    }
}

// A solution that reached the exit is judged by the grade the level complete screen gave it, the
// game's own, against what the script expects.
void Monkey::JudgeGrade(const ScreenView& view)
{
    mAwaitingGrade = false;
    if (view.kind != SCREEN_COMPLETE)
    {
        mCounts.solutionsMissed.push_back(mSolutionName);
        return;
    }
    const bool gradeHeld = mSolution->expectedGrade < 0 || view.grade == mSolution->expectedGrade;
    const bool thiefHeld = mSolution->expectedThief < 0 || int(view.thief) == mSolution->expectedThief;
    if (gradeHeld && thiefHeld)
    {
        mCounts.solutionsCompleted++;
        return;
    }
    mCounts.solutionsMisgraded.push_back(mSolutionName + ": graded " + GradeName(view.grade) +
                                         (view.thief ? " with the thief badge" : " without the thief badge"));
}

void Monkey::StartEpisode(const ScreenView& view)
{
    if (mPlayingSolution)
        mCounts.solutionsMissed.push_back(mSolutionName);
    if (mAwaitingGrade)
        JudgeGrade(view);
    mState = view.state;
    mKind = view.kind;
    mPlan.clear();
    mEpisodeFrames = 0;
    mWayOutFrames = -1;
    mDeadSeen = mReviving = false;
    mPlayingSolution = false;
    mCounts.episodes[view.kind]++;
    switch (view.kind)
    {
    case SCREEN_INTRO: mBudget = Uniform(0, 300); break;
    case SCREEN_SELECTION:
        mTarget = ChooseTarget(view);
        mNextSolution = nullptr;
        if (view.questIndex >= 0 && view.questIndex < static_cast<int>(mQuestLevels.size()) &&
            mTarget < static_cast<int>(mQuestLevels[view.questIndex].size()) && Chance(0.5))
            ChooseSolution(mQuestLevels[view.questIndex][mTarget]);
        // The preview of a solution's level has to be built after the seed is set, so one that
        // is already selected is built again by moving away and back.
        mMovedAway = !mNextSolution || view.levelIndex != mTarget;
        break;
    case SCREEN_PLAYING:
        mCounts.levelsStarted++;
        mPlayed.insert(view.levelPath);
        mBudget = Uniform(100, 1500);
        if (mNextSolution && mNextSolutionLevel == view.levelPath)
        {
            mCounts.solutionRuns++;
            std::vector<FrameInput> frames = mNextSolution->frames;
            mPlayingSolution = true;
            mSolutionName = mNextSolution->name;
            mSolution = mNextSolution;
            mSolutionLength = static_cast<int>(frames.size());
            if (frames.size() > 2 && Chance(0.25))
            {
                frames.resize(Uniform(1, static_cast<int>(frames.size()) - 1));
                mCounts.solutionsCut++;
                mPlayingSolution = false;
            }
            mPlan.assign(frames.begin(), frames.end());
            mBudget = static_cast<int>(frames.size()) + Uniform(100, 1200);
        }
        mNextSolution = nullptr;
        break;
    case SCREEN_COMPLETE:
        mBudget = Uniform(0, 150);
        mNextSolution = nullptr;
        if (!view.nextLevelPath.empty() && Chance(0.5))
            ChooseSolution(view.nextLevelPath);
        break;
    default: mBudget = 0; break;
    }
}

const MonkeyCounts& Monkey::Finish()
{
    if (mPlayingSolution && mEpisodeFrames > mSolutionLength)
        mCounts.solutionsMissed.push_back(mSolutionName);
    mPlayingSolution = false;
    return mCounts;
}

// Mostly a reachable level not played yet, so that a run gets round every level soon.
int Monkey::ChooseTarget(const ScreenView& view)
{
    const int reachable = view.reachableCount > 0 ? view.reachableCount : 1;
    std::vector<int> unplayed;
    if (view.questIndex >= 0 && view.questIndex < static_cast<int>(mQuestLevels.size()))
        for (int i = 0; i < reachable && i < static_cast<int>(mQuestLevels[view.questIndex].size()); ++i)
            if (!mPlayed.count(mQuestLevels[view.questIndex][i]))
                unplayed.push_back(i);
    if (!unplayed.empty() && Chance(0.7))
        return unplayed[Uniform(0, static_cast<int>(unplayed.size()) - 1)];
    return Uniform(0, reachable - 1);
}

void Monkey::ChooseSolution(const std::string& levelPath)
{
    const std::vector<Solution>& solutions = mSolutions.Get(levelPath);
    if (solutions.empty())
        return;
    mNextSolution = &solutions[Uniform(0, static_cast<int>(solutions.size()) - 1)];
    mNextSolutionLevel = levelPath;
}

// A screen that keeps ignoring its way out, or a level selection that cannot be steered, is a
// hang as far as a player can tell.
void Monkey::WatchProgress(const ScreenView& view)
{
    if (!mStuck.empty())
        return;
    if (mReviving && !view.dead)
    {
        mReviving = false;
        mWayOutFrames = -1;
    }
    if (!view.dead)
        mDeadSeen = false;
    if (mPlayingSolution && view.complete)
    {
        mAwaitingGrade = true;
        mPlayingSolution = false;
    }
    if (mWayOutFrames > WAY_OUT_LIMIT)
        mStuck = std::string(ScreenName(mKind)) + (mReviving ? " stayed dead" : " stayed") + " through " +
                 std::to_string(WAY_OUT_LIMIT) + " frames of its way out";
    else if (mKind == SCREEN_SELECTION && mEpisodeFrames > STEERING_LIMIT)
        mStuck = "level selection did not reach level " + std::to_string(mTarget + 1) + " in " +
                 std::to_string(STEERING_LIMIT) + " frames (at " + std::to_string(view.levelIndex + 1) + ")";
    else if (mEpisodeFrames > EPISODE_LIMIT)
        mStuck = std::string(ScreenName(mKind)) + " stayed for " + std::to_string(EPISODE_LIMIT) + " frames";
}

void Monkey::Plan(const ScreenView& view)
{
    switch (view.kind)
    {
    case SCREEN_INTRO: PlanIntro(); break;
    case SCREEN_SELECTION: PlanSelection(view); break;
    case SCREEN_PLAYING: PlanPlaying(view); break;
    case SCREEN_COMPLETE: PlanComplete(view); break;
    default: Idle(1); break;
    }
}

void Monkey::PlanIntro()
{
    if (mEpisodeFrames >= mBudget)
        PlanWayOut({Chance(0.5) ? SDLK_SPACE : SDLK_ESCAPE});
    else if (Chance(0.05))
        PlanWord(false);
    else
        PlanRandomKeys(false);
}

void Monkey::PlanSelection(const ScreenView& view)
{
    if (mWayOutFrames >= 0)
        PlanWayOut({Chance(0.5) ? SDLK_SPACE : SDLK_r});
    else if (!mNextSolution && Chance(0.15))
    {
        const int key = SELECTION_NOISE[Uniform(0, static_cast<int>(SELECTION_NOISE.size()) - 1)];
        if (key == SDLK_UP || key == SDLK_DOWN)
            mCounts.rowMoves++;
        if ((key == SDLK_PAGEUP || key == SDLK_PAGEDOWN) && view.focusRow == ROW_LEVEL)
            mCounts.pageMoves++;
        Press({key}, Uniform(1, 2));
    }
    else if (!mNextSolution && Chance(0.03))
        PlanWord(false);
    else
        PlanSteering(view, mNextSolution != nullptr);
}

// Towards the target level; for a solution the last step is a single one, with the seed set
// just before it builds the preview.
void Monkey::PlanSteering(const ScreenView& view, bool solution)
{
    if (view.focusRow != ROW_LEVEL)
    {
        mCounts.rowMoves++;
        Press({SDLK_DOWN}, 1);
        return;
    }
    if (!mMovedAway)
    {
        if (view.levelIndex != mTarget)
            mMovedAway = true;
        else if (mTarget > 0)
            Press({SDLK_LEFT}, 1);
        else if (view.reachableCount > 1)
            Press({SDLK_RIGHT}, 1);
        else
            mMovedAway = true;  // nowhere to go: the preview stays as it was built
        if (!mPlan.empty())
            return;
    }
    const int distance = mTarget - view.levelIndex;
    if (distance == 0)
        PlanWayOut({Chance(0.5) ? SDLK_SPACE : SDLK_r});
    else if (std::abs(distance) >= (solution ? 6 : 5) && Chance(0.7))
    {
        mCounts.pageMoves++;
        Press({distance > 0 ? SDLK_PAGEDOWN : SDLK_PAGEUP}, Uniform(1, 2));
    }
    else
        Press({distance > 0 ? SDLK_RIGHT : SDLK_LEFT}, 1, solution && std::abs(distance) == 1);
}

void Monkey::PlanPlaying(const ScreenView& view)
{
    if (view.dead && !mDeadSeen)
    {
        mDeadSeen = true;
        Idle(Uniform(0, 90));
        if (Chance(0.75))
        {
            mReviving = true;
            mCounts.restarts++;
            mWayOutFrames = 0;
            Press({SDLK_r}, Uniform(1, 3));
        }
        else
        {
            mCounts.escapes++;
            PlanWayOut({SDLK_ESCAPE});
        }
        return;
    }
    if (view.dead || mEpisodeFrames >= mBudget)
    {
        // Still dead after the restart was asked for, or the visit is over.
        if (view.dead && mReviving)
            Press({SDLK_r}, Uniform(1, 3));
        else
        {
            if (mWayOutFrames < 0)
                mCounts.escapes++;
            PlanWayOut({SDLK_ESCAPE});
        }
        return;
    }
    const int roll = Uniform(0, 999);
    if (roll < 60)
        PlanWord(true);
    else if (roll < 75)
    {
        mCounts.restarts++;
        Press({SDLK_r}, Uniform(1, 3));
    }
    else if (roll < 100)
    {
        // The hero's words act only while the hero stands still.
        mCounts.deathsAsked++;
        Idle(Uniform(8, 20));
        FrameInput zap;
        zap.text = "zap";
        mPlan.push_back(zap);
        Idle(5);
    }
    else
        PlanRandomKeys(true);
}

void Monkey::PlanComplete(const ScreenView& /*view*/)
{
    if (mEpisodeFrames >= mBudget)
        PlanWayOut({SDLK_SPACE}, mNextSolution != nullptr);
    else if (Chance(0.05))
        PlanWord(false);
    else
        PlanRandomKeys(false);
}

void Monkey::PlanRandomKeys(bool playing)
{
    std::vector<int> keys;
    if (!playing)
        keys.push_back(HARMLESS_KEYS[Uniform(0, static_cast<int>(HARMLESS_KEYS.size()) - 1)]);
    else if (Chance(0.2))
    {
        for (int key : ALL_PLAY_KEYS)
            if (Chance(0.35))
                keys.push_back(key);
    }
    else
        keys = PLAY_KEYS[Uniform(0, static_cast<int>(PLAY_KEYS.size()) - 1)];
    const int frames = Chance(0.5) ? Uniform(1, 8) : Uniform(9, 80);
    for (int i = 0; i < frames; ++i)
    {
        FrameInput input;
        input.keys = keys;
        mPlan.push_back(input);
    }
}

void Monkey::PlanWord(bool playing)
{
    std::string word;
    if (Chance(0.15))
        for (int i = Uniform(1, 6); i > 0; --i)
            word += static_cast<char>('a' + Uniform(0, 25));  // a broken-off or unknown word
    else
        word = WORDS[Uniform(0, WORD_COUNT - 1)];
    mCounts.wordsTyped++;
    if (playing)
    {
        if (word == "zap")
            mCounts.deathsAsked++;
        Idle(Uniform(3, 12));
    }
    if (Chance(0.5))
    {
        FrameInput input;
        input.text = word;
        mPlan.push_back(input);
    }
    else
        for (char c : word)
        {
            FrameInput input;
            input.text = std::string(1, c);
            mPlan.push_back(input);
        }
    Idle(Uniform(0, 5));
}

void Monkey::PlanWayOut(const std::vector<int>& keys, bool reseed)
{
    if (mWayOutFrames < 0)
        mWayOutFrames = 0;
    Press(keys, Uniform(1, 2), reseed);
}

// The keys held for frames frames, then released for one, so the next press counts again.
void Monkey::Press(const std::vector<int>& keys, int frames, bool reseed)
{
    for (int i = 0; i < frames; ++i)
    {
        FrameInput input;
        input.keys = keys;
        if (i == 0 && reseed && mNextSolution)
        {
            input.reseed = true;
            input.seed = mNextSolution->seed;
        }
        mPlan.push_back(input);
    }
    Idle(1);
}

void Monkey::Idle(int frames)
{
    for (int i = 0; i < frames; ++i)
        mPlan.push_back(FrameInput());
}
