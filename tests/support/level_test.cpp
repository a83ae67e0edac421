// level_test.cpp -- a GL test fixture that runs levels drawn as character maps
#include "support/level_test.h"

#include <SDL.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include "audio/audio_sys.h"
#include "game/game.h"
#include "rendering/font_manager.h"
#include "rendering/render_sys.h"
#include "support/png_io.h"
#include "utils/keyboard.h"
#include "utils/typed_word_buffer.h"

namespace
{
// Builds a small playable world in a temporary folder, runs a level in it and reads back what was
// drawn and which sounds were asked for. The tables below are the source of both the pictures
// written to disk and the colours tests compare against, so the two can't drift apart. SetUp
// writes the content and enters the folder; a test then calls LoadLevel, Step and DrawFrame in
// that order, and TearDown undoes it all. Sound counts live in one file-level map shared by all
// tests, which SetUp empties.
struct TileColourEntry
{
    const char* id;
    Rgb colour;
};

// Distinct colours, so a read-back pixel names its tile.
const TileColourEntry TILE_COLOURS[] = {
    {"empty", {250, 0, 250}},  // never to be seen: "empty" is not drawn
    {"wall", {120, 60, 20}},        {"white_wall", {230, 230, 230}}, {"floor", {60, 120, 20}},
    {"treasure", {240, 200, 0}},    {"hurt", {200, 20, 20}},         {"key_door", {100, 100, 160}},
    {"key", {250, 250, 100}},       {"double_jump", {20, 200, 200}}, {"cape", {160, 20, 160}},
    {"speed_boots", {20, 80, 200}}, {"exit", {20, 240, 20}},         {"climb", {140, 100, 40}},
    {"mana", {60, 60, 250}},        {"marker", {250, 120, 250}},  // never to be seen: markers are not drawn
};

// One row yields a single picture, look.png, and the same one-frame animation under each of the
// ANIMATION_NAMES.
struct SpriteEntry
{
    const char* folder;
    int sizeX;
    int sizeY;
    Rgb colour;
    int ticks;  // of the one frame; play-once effects finish after it
};

const SpriteEntry SPRITES[] = {
    {"tavrin", 6, 8, {255, 255, 0}, 1},
    {"slime", 8, 4, {0, 160, 0}, 1},
    {"knight", 8, 8, {90, 90, 90}, 1},
    {"mask", 8, 8, {200, 150, 100}, 1},
    {"eightball", 8, 8, {30, 30, 30}, 1},
    {"bullet", 8, 8, {255, 128, 0}, 1},
    {"fireball", 8, 8, {255, 60, 0}, 1},
    {"push_block", 8, 8, {150, 75, 0}, 1},
    {"lightning_block", 8, 8, {0, 200, 255}, 1},
    {"door_unlocker", 8, 8, {180, 180, 255}, 4},
    {"tile_change_effect", 8, 8, {255, 255, 255}, 4},
};

// WriteContent writes all eight names for every sprite, whether or not the sprite has such a
// state, so 11 sprites give 88 files.
const char* const ANIMATION_NAMES[] = {"default", "stand", "walk", "jump", "climb", "chase", "stop", "fall"};

// Kept outside the fixture because the sound listener is a plain function with no fixture to
// reach.
std::map<std::string, int> sSounds;

void CountSound(const std::string& path) { sSounds[path]++; }

// Alpha is 255 throughout, and the buffer comes to sizeX * sizeY * 4 bytes, the length WritePng
// insists on: an 8 x 4 slime takes 128.
void WriteSolidPng(const std::string& path, int sizeX, int sizeY, Rgb colour)
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < sizeX * sizeY; i++)
    {
        rgba.push_back(colour.r);
        rgba.push_back(colour.g);
        rgba.push_back(colour.b);
        rgba.push_back(255);
    }
    WritePng(path, sizeX, sizeY, rgba);
}
}  // namespace

const LevelLegend& DefaultLegend()
{
    // Built on the first call and kept until the program ends, so pointers that FindCell takes
    // into it stay valid.
    static const LevelLegend legend = {
        {'.', {"empty", "empty"}},
        {'#', {"wall", "empty"}},
        {'W', {"white_wall", "empty"}},
        {'=', {"floor", "empty"}},
        {'H', {"climb", "empty"}},
        {'$', {"treasure", "empty"}},
        {'^', {"hurt", "empty"}},
        {'D', {"key_door", "empty"}},
        {'k', {"key", "empty"}},
        {'j', {"double_jump", "empty"}},
        {'c', {"cape", "empty"}},
        {'b', {"speed_boots", "empty"}},
        {'E', {"exit", "empty"}},
        {'m', {"mana", "empty"}},
        {'F', {"wall", "fake"}},
        {'f', {"treasure", "fake"}},
        {'P', {"empty", "start"}},
        {'<', {"empty", "slime_left"}},
        {'>', {"empty", "slime_right"}},
        {'O', {"empty", "push_block"}},
        {'Z', {"empty", "lightning_block"}},
        {'K', {"empty", "knight"}},
        {'M', {"empty", "mask"}},
        {'8', {"empty", "eightball"}},
        {'*', {"empty", "bullet"}},
        {'1', {"empty", "spell_fireball"}},
        {'2', {"empty", "spell_stop"}},
        {'g', {"empty", "event_trigger_green"}},
        {'a', {"empty", "event_add_green"}},
        {'x', {"empty", "event_remove_green"}},
    };
    return legend;
}

namespace
{
// Entries in extra win over the default legend, so a test can redefine a character. The result
// points into one of the maps and is null for a character in neither.
const std::pair<std::string, std::string>* FindCell(const LevelLegend& extra, char c)
{
    LevelLegend::const_iterator it = extra.find(c);
    if (it != extra.end())
        return &it->second;
    it = DefaultLegend().find(c);
    return it != DefaultLegend().end() ? &it->second : nullptr;
}
}  // namespace

Rgb LevelTest::TileColour(const std::string& id)
{
    for (const TileColourEntry& entry : TILE_COLOURS)
        if (id == entry.id)
            return entry.colour;
    // Black is used by no entry, so an unknown id can't be mistaken for a listed tile.
    return Rgb{0, 0, 0};
}

Rgb LevelTest::SpriteColour(const std::string& folder)
{
    for (const SpriteEntry& entry : SPRITES)
        if (folder == entry.folder)
            return entry.colour;
    return Rgb{0, 0, 0};
}

void LevelTest::SetUp()
{
    GlTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // setup would go on with no window.
    if (HasFatalFailure())
        return;
    Keyboard::Create();
    TypedWordBuffer::Create();
    AudioSys::Create();
    AudioSys::Get()->SetSoundListener(CountSound);
    sSounds.clear();
    WriteContent();
    // On the heap so that TearDown can leave the folder before mDir, a member destroyed later,
    // removes it.
    mWorkingDirectory = new ScopedWorkingDirectory(mDir.GetPath());
    FontManager::Create();
}

// Takes things down in roughly the reverse order of SetUp; the game goes first, while the services
// it was built on still exist.
void LevelTest::TearDown()
{
    delete mGame;
    mGame = nullptr;
    FontManager::Destroy();
    delete mWorkingDirectory;
    mWorkingDirectory = nullptr;
    AudioSys::Destroy();
    TypedWordBuffer::Destroy();
    Keyboard::Destroy();
    GlTest::TearDown();
}

// Both font styles get the same block font: every printable character is a solid white 7 x 8
// block followed by the one-pixel gap, the space is blank, so a text covers 8 pixels per
// character and its glyphs can be found in a read-back.
void LevelTest::WriteFonts()
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++)
            for (int i = 0; i < 4; i++)
                rgba.push_back(x < 7 ? 255 : 0);
    // WriteFile creates the folders on the way; WritePng then replaces the empty file with the
    // picture.
    mDir.WriteFile("data/fonts/blocks.png", "");
    WritePng(mDir.Join("data/fonts/blocks.png"), 16, 8, rgba);
    std::ostringstream font;
    font << "<font image=\"blocks.png\" height=\"8\">\n";
    for (int c = 33; c < 127; c++)
    {
        // These characters would need escaping inside an XML attribute, so they get no letter
        // entry.
        if (c == '"' || c == '&' || c == '<')
            continue;
        font << "<letter char=\"" << static_cast<char>(c) << "\" x=\"0\" y=\"0\" sizeX=\"7\" sizeY=\"8\"/>\n";
    }
    // The space points at x = 8, the transparent half of the picture.
    font << "<letter char=\" \" x=\"8\" y=\"0\" sizeX=\"7\" sizeY=\"8\"/>\n</font>\n";
    mDir.WriteFile("data/fonts/8x8.fnt", font.str());
    mDir.WriteFile("data/fonts/5x5.fnt", font.str());
}

void LevelTest::WriteContent()
{
    WriteFonts();
    mDir.WriteFile("data/tileset.xml", ReadFileText(FixturePath("levels/game/tileset.xml")));
    for (const TileColourEntry& entry : TILE_COLOURS)
    {
        mDir.WriteFile(std::string("tiles/") + entry.id + ".png", "");
        WriteSolidPng(mDir.Join(std::string("tiles/") + entry.id + ".png"), 8, 8, entry.colour);
    }
    for (const SpriteEntry& sprite : SPRITES)
    {
        const std::string folder = std::string("data/gfx/sprites/") + sprite.folder + "/";
        mDir.WriteFile(folder + "look.png", "");
        WriteSolidPng(mDir.Join(folder + "look.png"), sprite.sizeX, sprite.sizeY, sprite.colour);
        std::ostringstream anim;
        // The image path starts at the temporary folder, the working directory during a test, not
        // at the folder of the .anim file.
        anim << "<anim><frame image=\"" << folder << "look.png\" ticks=\"" << sprite.ticks << "\" /></anim>\n";
        for (const char* name : ANIMATION_NAMES)
            mDir.WriteFile(folder + name + ".anim", anim.str());
    }
}

// Each character adds one id to both layers: the row "#P" becomes "wall empty" in layer 0 and
// "empty start" in layer 1. The width comes from the first row alone.
std::string LevelTest::WriteLevel(const std::vector<std::string>& rows, const LevelLegend& extra)
{
    const int sizeX = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    const int sizeY = static_cast<int>(rows.size());
    std::ostringstream tiles, markers;
    for (const std::string& row : rows)
    {
        for (char c : row)
        {
            const std::pair<std::string, std::string>* cell = FindCell(extra, c);
            // An unknown character becomes ids that no tile set defines.
            tiles << (cell ? cell->first : std::string("?")) << ' ';
            markers << (cell ? cell->second : std::string("?")) << ' ';
        }
        tiles << '\n';
        markers << '\n';
    }
    std::ostringstream level;
    level << "<tilemap tilecountx=\"" << sizeX << "\" tilecounty=\"" << sizeY << "\">\n"
          << "<tiles layer=\"0\">\n"
          << tiles.str() << "</tiles>\n"
          << "<tiles layer=\"1\">\n"
          << markers.str() << "</tiles>\n"
          << "</tilemap>\n";
    // Static, so the number keeps rising across tests and a second level in the same folder
    // doesn't overwrite the first.
    static int sLevelNumber = 0;
    return mDir.WriteFile("levels/level" + std::to_string(++sLevelNumber) + ".xml", level.str());
}

Game* LevelTest::LoadLevel(const std::vector<std::string>& rows, const LevelLegend& extra)
{
    // The old level is gone before the new one is built, so pointers from an earlier LoadLevel are
    // dead after this call.
    delete mGame;
    mGame = Game::Create(WriteLevel(rows, extra));
    return mGame;
}

void LevelTest::Step(const std::vector<int>& heldKeys, int frames)
{
    Uint8 keys[SDLK_LAST] = {};
    for (int key : heldKeys)
        if (key >= 0 && key < SDLK_LAST)
            keys[key] = 1;
    for (int i = 0; i < frames; i++)
    {
        // The same table is fed in before every update, so a key stays held for all the frames;
        // the next Step starts from an empty table, which releases it.
        Keyboard::Get()->UpdateFromTable(keys, SDLK_LAST);
        if (mGame)
            mGame->Update();
    }
}

// Only fills the buffer; no update runs until Step is called.
void LevelTest::Type(const std::string& text)
{
    for (char c : text)
        TypedWordBuffer::Get()->AddCharacter(c);
}

VirtualScreen LevelTest::DrawFrame()
{
    RenderSys::Get()->BeginFrame();
    if (mGame)
        mGame->Draw();
    // Read between BeginFrame, which places the picture in the window, and EndFrame. With no level
    // loaded, the frame is read without any game drawing.
    VirtualScreen screen = ReadVirtualScreen();
    RenderSys::Get()->EndFrame();
    return screen;
}

int LevelTest::SoundCount(const std::string& path) const
{
    // A lookup with find leaves the map unchanged, and a sound never asked for counts as 0.
    std::map<std::string, int>::const_iterator it = sSounds.find(path);
    return it == sSounds.end() ? 0 : it->second;
}

void LevelTest::ClearSounds() { sSounds.clear(); }
