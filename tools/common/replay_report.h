// replay_report.h -- what a run showed, level by level, and the check of a script's expectations
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "replay_script.h"

// One level played during the run: from the frame its playing screen took over to the frame it
// was left. Once the level is complete its figures are final (the level is no longer stepped).
struct PlayedLevel
{
    std::string path;    // level file
    std::string title;   // as the playing screen's banner shows it
    int startFrame = 0;  // run frame in which the playing screen became current
    bool complete = false;
    int completeFrame = 0;  // run frame in which the exit was reached
    int leftFrame = 0;      // run frame in which Escape left the level; 0 when it did not
    int exitFrame = 0;      // run frame in which the exit was reached before Escape won; 0 if not
    int levelFrames = 0;    // the level's own update count at the end (or at completion)
    int treasuresLeft = 0;
    int hurts = 0;  // hearts lost, the last one included
    int deaths = 0;
    int grade = -1;      // the level complete screen's LevelResult; -1 until complete
    bool thief = false;  // the level complete screen would award the thief badge

    // The player as last seen: it leaves the level through the exit and when it dies.
    bool playerSeen = false;
    bool playerPresent = false;  // still in the level at the end
    int playerX = 0;
    int playerY = 0;
    int playerState = 0;  // a PlayerState
    int playerHearts = 0;
    int playerSeenFrame = 0;
};

struct ReplayReport
{
    int framesRun = 0;
    bool windowClosed = false;    // the run was cut short by closing the window
    bool picturesFailed = false;  // a picture asked for could not be written
    // "<script>:<line>: <wait> did not hold within N frames (...)": a reactive wait ran out and
    // stopped the run there; empty when none did.
    std::string waitFailure;
    std::vector<PlayedLevel> levels;

    // The level the expectations are about: the last one played; null when none was.
    const PlayedLevel* GetLastLevel() const { return levels.empty() ? nullptr : &levels.back(); }
};

// "stand", "walk", "fall", "jump", "climb".
const char* PlayerStateName(int state);
// "complete", "100% treasures", "100% perfect", or "none" for -1.
std::string GradeName(int grade);

// Writes the report as plain lines.
void PrintReport(const ReplayReport& report, FILE* out);
// One message for each expectation the report does not meet,
// "<script>:<line>: expect ...: <what was seen>", naming the script it was written in.
std::vector<std::string> CheckExpectations(const ReplayReport& report, const std::vector<Expectation>& expectations);
