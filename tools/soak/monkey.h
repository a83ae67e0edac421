// monkey.h -- the soak's player: random held keys and typed words, and a way through every screen
#pragma once

#include <deque>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "screen_view.h"
#include "solution_book.h"

// What the player did, for the report.
struct MonkeyCounts
{
    int episodes[SCREEN_OTHER + 1] = {};  // screens entered, by kind
    int levelsStarted = 0;
    int solutionRuns = 0;        // levels entered to be played by their solution
    int solutionsCut = 0;        // of them, left to random keys part of the way
    int solutionsCompleted = 0;  // of the others, those the level complete screen graded as they expect
    int restarts = 0;            // R pressed on the playing screen
    int deathsAsked = 0;         // "zap" typed on the playing screen
    int escapes = 0;             // Escape pressed on the playing screen
    int pageMoves = 0;           // Page Up or Page Down on the level selection's level row
    int rowMoves = 0;            // Up or Down on the level selection
    int wordsTyped = 0;
    std::vector<std::string> solutionsMissed;  // whole solutions that did not reach the exit
    // "<solution>: <what the screen gave>": whole solutions that reached the exit but were graded
    // otherwise than they expect.
    std::vector<std::string> solutionsMisgraded;
};

class Monkey
{
public:
    // How long a screen may ignore the input that should take the player away from it.
    static const int WAY_OUT_LIMIT = 240;
    // How long the level selection may take to reach the level the player is steering to.
    static const int STEERING_LIMIT = 900;

    // questLevels: every quest's level files in order, as the level selection lists them.
    Monkey(unsigned seed, const SolutionBook& solutions, const std::vector<std::vector<std::string>>& questLevels);

    // The input of the next frame, for the screen shown now.
    FrameInput Next(const ScreenView& view);

    // Empty while every screen did what the input asked of it; otherwise what went wrong.
    const std::string& GetStuck() const { return mStuck; }
    // The counts at the end of the run: a solution still being played is not counted as missed.
    const MonkeyCounts& Finish();
    const MonkeyCounts& GetCounts() const { return mCounts; }

private:
    void StartEpisode(const ScreenView& view);
    void Plan(const ScreenView& view);
    void SkipReactiveWaits(const ScreenView& view);
    void PlanIntro();
    void PlanSelection(const ScreenView& view);
    void PlanPlaying(const ScreenView& view);
    void PlanComplete(const ScreenView& view);
    void PlanRandomKeys(bool playing);
    void PlanWord(bool playing);
    void PlanWayOut(const std::vector<int>& keys, bool reseed = false);
    void PlanSteering(const ScreenView& view, bool solution);
    void ChooseSolution(const std::string& levelPath);
    int ChooseTarget(const ScreenView& view);
    void Press(const std::vector<int>& keys, int frames, bool reseed = false);
    void Idle(int frames);
    void WatchProgress(const ScreenView& view);
    void JudgeGrade(const ScreenView& view);

    int Uniform(int lo, int hi);  // both ends included
    bool Chance(double p);

    std::mt19937 mRandom;
    const SolutionBook& mSolutions;
    const std::vector<std::vector<std::string>>& mQuestLevels;
    std::deque<FrameInput> mPlan;
    std::string mStuck;
    MonkeyCounts mCounts;

    // The episode: one visit of one screen.
    const void* mState = nullptr;
    ScreenKind mKind = SCREEN_NONE;
    int mEpisodeFrames = 0;
    int mBudget = 0;         // frames of random input before the way out
    int mWayOutFrames = -1;  // frames since the way out began; -1 before
    // The level selection: the level steered to.
    int mTarget = 0;
    bool mMovedAway = false;  // the preview was rebuilt since the episode began
    // The solution chosen for the next level to start (by the selection or the complete screen).
    const Solution* mNextSolution = nullptr;
    std::string mNextSolutionLevel;
    bool mPlayingSolution = false;  // a whole solution, which should reach the exit
    std::string mSolutionName;
    const Solution* mSolution = nullptr;  // the one being played, or waiting for its grade
    bool mAwaitingGrade = false;          // it reached the exit; the level complete screen grades it
    int mSolutionLength = 0;
    bool mDeadSeen = false;
    std::set<std::string> mPlayed;  // level files entered so far
    bool mReviving = false;         // R pressed on the death screen, the level not yet restarted
};
