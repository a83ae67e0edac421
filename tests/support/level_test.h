// level_test.h -- a GL test fixture that runs levels drawn as character maps, stepped with given keys
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/gl_test.h"
#include "support/test_support.h"

class Game;

// What one character of a level map puts in its cell: the tile-layer id and the marker id.
typedef std::map<char, std::pair<std::string, std::string>> LevelLegend;

// The characters every level map understands:
//   .  empty          #  wall           W  white_wall     =  floor         H  ladder (climb)
//   $  treasure       ^  hurt           D  key door       k  key           j  double jump
//   c  cape           b  speed boots    E  exit           m  mana
//   F  wall under a fake marker          f  treasure under a fake marker
//   P  start    <  slime facing left  >  slime facing right  O  push block  Z  lightning block
//   K  knight   M  mask   8  eightball   *  bullet   1  fireball spell   2  stop spell
//   g  green switch   a  green add marker   x  green remove marker
// Markers sit on an empty tile.
const LevelLegend& DefaultLegend();

// Sets up what a running level needs (render system and window, keyboard, typed words, audio,
// fonts) and works in a temporary folder that holds the fixture tile set, one plainly coloured
// picture per tile, one-frame animations for every sprite folder and a block font (every
// printable character a white 7 x 8 block, the space blank, 8 pixels per character). Every
// sound the level asks for is counted.
class LevelTest : public GlTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a level file from rows of legend characters (all rows as long as the first) and
    // returns its path.
    std::string WriteLevel(const std::vector<std::string>& rows, const LevelLegend& extra = LevelLegend());
    // Builds the level (kept in mGame and deleted with the fixture); null when Game::Create fails.
    Game* LoadLevel(const std::vector<std::string>& rows, const LevelLegend& extra = LevelLegend());

    // Runs frames updates of the level with exactly these keys held (SDL key symbols).
    void Step(const std::vector<int>& heldKeys = std::vector<int>(), int frames = 1);
    // Feeds the characters to the typed-word buffer, as the main loop does with typed keys.
    void Type(const std::string& text);
    // Draws one frame of the level (Game::Draw) and reads the virtual screen back.
    VirtualScreen DrawFrame();

    // Number of times the sound was asked for since the last ClearSounds.
    int SoundCount(const std::string& path) const;
    void ClearSounds();

    // The colour every picture of the tile is painted in.
    static Rgb TileColour(const std::string& id);
    // The colour of a sprite folder's pictures ("tavrin", "slime", ...).
    static Rgb SpriteColour(const std::string& folder);

    TempDir mDir;
    Game* mGame = nullptr;

private:
    void WriteContent();
    void WriteFonts();
    ScopedWorkingDirectory* mWorkingDirectory = nullptr;
};
