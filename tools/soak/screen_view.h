// screen_view.h -- what the soak's player sees of the running screens before each frame
#pragma once

#include <string>
#include <vector>

class AppState;
class Game;

enum ScreenKind
{
    SCREEN_NONE,  // nothing current yet (the first frame)
    SCREEN_INTRO,
    SCREEN_SELECTION,
    SCREEN_PLAYING,
    SCREEN_COMPLETE,
    SCREEN_OTHER
};

const char* ScreenName(ScreenKind kind);

struct ScreenView
{
    ScreenKind kind = SCREEN_NONE;
    const AppState* state = nullptr;  // compared only: identifies the screen

    // The level selection: the selected level, how many the quest has and reaches.
    int focusRow = 0;
    int questIndex = 0;
    int levelIndex = 0;
    int levelCount = 0;
    int reachableCount = 0;  // the completed levels and the first one not yet completed

    // The playing and level complete screens: the level's file and its place in its quest.
    std::string levelPath;
    std::string nextLevelPath;  // the quest's next level; empty after the last
    bool complete = false;
    bool dead = false;
    int objectCount = 0;
    bool playerPresent = false;
    int playerX = 0, playerY = 0, playerHearts = 0;
    int levelFrames = 0;
    const Game* game = nullptr;  // the level on screen, valid until the next frame; null when none
    // The level complete screen: the grade and badge it gave the run as it was built.
    int grade = -1;
    bool thief = false;
};

// Reads the current screen of the state manager. questLevels: every quest's level files in
// order, to find a level's successor.
ScreenView LookAtScreen(const std::vector<std::vector<std::string>>& questLevels);
