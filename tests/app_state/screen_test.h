// screen_test.h -- a fixture for the screens between levels: a fixture quest, a home of its own, key presses and read-backs
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/level_test.h"
#include "utils/scoped_env.h"

class AppState;
class Savegame;

// A level a screen can build: empty cells (never drawn) and the player's start.
extern const std::vector<std::string> PLAIN_LEVEL;

// Runs in the level fixture's temporary folder with the game's own fonts, the state manager made
// and a home folder of its own, so the save file is <home>/Documents/Zeru game is Tavrin/slot1.
class ScreenTest : public LevelTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the quest file "data/levels/test/quest.xml" (id "test", title "fixture quest") with
    // one level per map, titled "level 1", "level 2", ... and filed as "level1.xml", ...
    void WriteQuest(const std::vector<std::vector<std::string>>& levelMaps);
    void WriteQuest(int levelCount) { WriteQuest(std::vector<std::vector<std::string>>(levelCount, PLAIN_LEVEL)); }
    // The path a quest level's file has once the quest is read ("data/levels/test/level<n>.xml").
    static std::string QuestLevelPath(int levelIndex);

    // The save file as the game loads it; the fixture keeps and deletes it (no screen ever does).
    Savegame* LoadSavegame();
    // Loads the save file and marks the first count levels of quest "test" completed.
    Savegame* SavegameWithCompleted(int count);
    // Takes over a savegame a screen obtained for itself.
    void Adopt(Savegame* savegame);

    std::string SavePath() const { return mHome.Join("Documents/Zeru game is Tavrin/slot1"); }

    // One frame with exactly these keys held, then one with none, so the next press counts again.
    void Press(AppState* state, const std::vector<int>& keys);
    // One frame of the state drawn and read back.
    VirtualScreen DrawScreen(AppState* state);

    TempDir mHome;

private:
    std::unique_ptr<ScopedEnv> mHomeVar;
    std::unique_ptr<ScopedEnv> mConfigVar;
    std::vector<std::unique_ptr<Savegame>> mSavegames;
};

// A colour as the GL stores floats 0..1 in bytes.
Rgb ToRgb(float r, float g, float b);
// The same colour within one step per channel, the rounding the blend may add.
bool NearlyEqual(const Rgb& a, const Rgb& b);
// The cycling text colour for a counter value: hue (counter x 11) mod 360, lightness 0.75, saturation 1.
Rgb CyclingColour(int counter);

// The pixels of the rows y0 .. y1 - 1 that are not black.
struct Ink
{
    int count = 0;
    int minX = 0;
    int maxX = -1;
    int minY = 0;
    int maxY = -1;
    std::vector<Rgb> colours;  // every distinct colour of them
};
Ink InkInRows(const VirtualScreen& screen, int y0, int y1);
