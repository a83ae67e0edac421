// screen_test.cpp -- a fixture for the screens between levels
#include "app_state/screen_test.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "app_state/app_state.h"
#include "app_state/app_state_manager.h"
#include "game/savegame.h"
#include "rendering/font_manager.h"
#include "rendering/render_sys.h"
#include "utils/keyboard.h"

// Puts a level test into a temporary home with the fonts and managers that screens need, writes
// small quests for it, and drives one screen at a time. A test first writes its quest, then
// obtains a savegame, and after that alternates key presses with drawn frames that are read back
// as pixels. The savegames handed out stay in one list until teardown, so a screen may hold a
// plain pointer for the whole test. The free functions at the end turn expected colours into bytes
// and measure what was drawn.
const std::vector<std::string> PLAIN_LEVEL = {
    "....",
    ".P..",
    "....",
};

void ScreenTest::SetUp()
{
    // Both variables are redirected before the base fixture starts, so nothing set up from here on
    // sees the real home folder.
    mHomeVar.reset(new ScopedEnv("HOME", mHome.GetPath()));
    mConfigVar.reset(new ScopedEnv("XDG_CONFIG_HOME", mHome.Join(".config")));
    LevelTest::SetUp();
    if (HasFatalFailure())
        return;
    // The game's own fonts, whose two line heights differ, so that the placement of small lines
    // within large ones shows.
    for (const char* name : {"5x5.fnt", "5x5.png", "8x8.fnt", "8x8.png"})
        mDir.WriteFile(std::string("data/fonts/") + name,
                       ReadFileText(std::string(TAVRIN_BUILD_DIR) + "/data/fonts/" + name));
    // The manager is made anew only once the font files are in the temporary folder.
    FontManager::Destroy();
    FontManager::Create();
    AppStateManager::Create();
}

void ScreenTest::TearDown()
{
    // Teardown runs against the order of SetUp: the state manager goes before the savegames its
    // screens may point to, and the environment is restored last.
    AppStateManager::Destroy();
    mSavegames.clear();
    LevelTest::TearDown();
    mConfigVar.reset();
    mHomeVar.reset();
}

void ScreenTest::WriteQuest(const std::vector<std::vector<std::string>>& levelMaps)
{
    std::ostringstream quest;
    quest << "<quest id=\"test\" text=\"fixture quest\">\n";
    for (size_t i = 0; i < levelMaps.size(); i++)
    {
        const std::string name = "level" + std::to_string(i + 1) + ".xml";
        // WriteLevel picks its own file, so the text is copied to the numbered name the quest
        // lists; index 0 becomes level1.xml.
        mDir.WriteFile("data/levels/test/" + name, ReadFileText(WriteLevel(levelMaps[i])));
        quest << "<level filename=\"" << name << "\" text=\"level " << i + 1 << "\" />\n";
    }
    quest << "</quest>\n";
    mDir.WriteFile("data/levels/test/quest.xml", quest.str());
}

std::string ScreenTest::QuestLevelPath(int levelIndex)
{
    return "data/levels/test/level" + std::to_string(levelIndex + 1) + ".xml";
}

Savegame* ScreenTest::LoadSavegame()
{
    Savegame* savegame = Savegame::LoadOrCreate();
    Adopt(savegame);
    return savegame;
}

Savegame* ScreenTest::SavegameWithCompleted(int count)
{
    Savegame* savegame = LoadSavegame();
    // The increments add to whatever progress the loaded save already holds.
    for (int i = 0; i < count; i++)
        savegame->GetQuestProgress("test")->IncrementCompletedLevelsCount();
    return savegame;
}

void ScreenTest::Adopt(Savegame* savegame)
{
    // A pointer already kept is ignored, since two owners would delete it twice.
    for (const std::unique_ptr<Savegame>& kept : mSavegames)
        if (kept.get() == savegame)
            return;
    mSavegames.emplace_back(savegame);
}

void ScreenTest::Press(AppState* state, const std::vector<int>& keys)
{
    Uint8 table[SDLK_LAST] = {};
    for (int key : keys)
        table[key] = 1;
    // Each key is an index into this table, so it must be at least 0 and below SDLK_LAST.
    Keyboard::Get()->UpdateFromTable(table, SDLK_LAST);
    state->Update();
    const Uint8 none[SDLK_LAST] = {};
    Keyboard::Get()->UpdateFromTable(none, SDLK_LAST);
}

VirtualScreen ScreenTest::DrawScreen(AppState* state)
{
    RenderSys::Get()->BeginFrame();
    state->Draw();
    // The pixels are read before EndFrame, while the drawn frame is still the current one.
    VirtualScreen screen = ReadVirtualScreen();
    RenderSys::Get()->EndFrame();
    return screen;
}

namespace
{

// Adding 0.5 rounds to nearest: 0.5 gives 128. The clamp keeps 1.0, which reaches 255.5, at 255
// and turns negatives into 0.
uint8_t ToByte(float value) { return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, value * 255.0f + 0.5f))); }

}  // namespace

Rgb ToRgb(float r, float g, float b) { return Rgb{ToByte(r), ToByte(g), ToByte(b)}; }

bool NearlyEqual(const Rgb& a, const Rgb& b)
{
    return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
}

Rgb CyclingColour(int counter)
{
    float r = 0.0f, g = 0.0f, b = 0.0f;
    // The hue wraps after a full circle: counter 32 gives 352, counter 33 gives 363 and so 3.
    HlsToRgb(static_cast<float>((counter * 11) % 360), 0.75f, 1.0f, r, g, b);
    return ToRgb(r, g, b);
}

Ink InkInRows(const VirtualScreen& screen, int y0, int y1)
{
    Ink ink;
    for (int y = std::max(0, y0); y < std::min(screen.sizeY, y1); y++)
        for (int x = 0; x < screen.sizeX; x++)
        {
            const Rgb colour = screen.At(x, y);
            if (colour == Rgb{0, 0, 0})
                continue;
            // The first pixel must set minX whatever its value, because the initial 0 would
            // otherwise win. Rows are scanned downwards, so minY is fixed by the first pixel and
            // maxY by the latest. Pixels at (5, 2) and (3, 4) give x 3 to 5 and y 2 to 4. With no
            // ink, the maxima stay at -1.
            if (ink.count == 0 || x < ink.minX)
                ink.minX = x;
            if (ink.count == 0)
                ink.minY = y;
            ink.maxX = std::max(ink.maxX, x);
            ink.maxY = y;
            ink.count++;
            if (std::find(ink.colours.begin(), ink.colours.end(), colour) == ink.colours.end())
                ink.colours.push_back(colour);
        }
    return ink;
}
