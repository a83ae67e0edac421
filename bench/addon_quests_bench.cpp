// addon_quests_bench.cpp -- the level selection's longest frames with the largest add-on set the game reads
//
// The set fills every bound of addon_quests.h at once: 64 add-on folders, 8000 levels and 4 MiB
// of quest files in all, and every level file as large as a level file may be (128 KiB). Three
// frames are timed: the first opening of the level selection in a run (which reads the add-ons),
// every later opening (which must not read them again), and a Page Down along the last add-on's
// level row (five previews of the largest level files).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app_state/app_state_manager.h"
#include "app_state/choose_level_app_state.h"
#include "bench_clock.h"
#include "bench_keys.h"
#include "bench_suites.h"
#include "game/addon_quests.h"
#include "game/game.h"
#include "game/quest.h"
#include "game/quest_list.h"
#include "game/savegame.h"
#include "game/tile_map.h"
#include "utils/xml_file.h"

namespace fs = std::filesystem;

namespace
{

const char* const SAVE_FOLDER = "/Documents/Zeru game is Tavrin";

void WriteFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A 40 x 22 level of open cells walled round, with a start and an exit, padded with a comment to
// just under the level files' cap.
std::string LargestLevel()
{
    std::string tiles, markers;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 40; ++x)
        {
            const bool wall = x == 0 || x == 39 || y == 0 || y == 21;
            tiles += wall ? "stone_wall " : (x == 38 && y == 20 ? "exit " : "empty ");
            markers += x == 1 && y == 20 ? "start " : "empty ";
        }
    const std::string level = "<tilemap tilecountx=\"40\" tilecounty=\"22\"><tiles layer=\"0\">" + tiles +
                              "</tiles><tiles layer=\"1\">" + markers + "</tiles></tilemap>\n";
    const size_t room = static_cast<size_t>(MAX_LEVEL_FILE_BYTES) - level.size() - 16;
    return "<!-- " + std::string(room, 'x') + " -->\n" + level;
}

// The home with the largest add-on set; its folder is removed with the object.
class LargestAddonHome
{
public:
    LargestAddonHome()
    {
        char pattern[] = "/tmp/tavrin-bench-addons-XXXXXX";
        mHome = mkdtemp(pattern) ? pattern : "";
        if (mHome.empty())
            return;
        const std::string quests = mHome + SAVE_FOLDER + "/quests";
        const int levelsEach = MAX_ADDON_LEVELS_TOTAL / MAX_ADDON_QUESTS;
        const long bytesEach = MAX_ADDON_QUEST_BYTES_TOTAL / MAX_ADDON_QUESTS;
        const std::string level = LargestLevel();
        for (int q = 0; q < MAX_ADDON_QUESTS; ++q)
        {
            char name[16];
            std::snprintf(name, sizeof name, "q%02d", q);
            std::string xml = "<quest id=\"" + std::string(name) + "\" text=\"add-on " + name + "\">\n";
            const std::string entryStart = "<level filename=\"l.xml\" text=\"";
            const std::string entryEnd = "\" />\n";
            const long titleBytes =
                (bytesEach - 64) / levelsEach - static_cast<long>(entryStart.size() + entryEnd.size());
            for (int l = 0; l < levelsEach; ++l)
                xml += entryStart + std::string(static_cast<size_t>(titleBytes), 't') + entryEnd;
            xml += "</quest>\n";
            WriteFile(quests + "/" + name + "/quest.xml", xml);
            WriteFile(quests + "/" + name + "/l.xml", level);
        }
        mOldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", mHome.c_str(), 1);
    }
    ~LargestAddonHome()
    {
        setenv("HOME", mOldHome.c_str(), 1);
        std::error_code error;
        if (!mHome.empty())
            fs::remove_all(mHome, error);
    }
    bool IsMade() const { return !mHome.empty(); }

private:
    std::string mHome;
    std::string mOldHome;
};

// The first opening of the selection in a run: the add-ons are read, once.
void BenchFirstOpening(benchmark::State& state)
{
    LargestAddonHome home;
    if (!home.IsMade())
    {
        state.SkipWithError("no home for the add-ons");
        return;
    }
    Savegame* savegame = Savegame::LoadOrCreate();
    int quests = 0;
    for (auto _ : state)
    {
        AppStateManager::Create();  // a new run: nothing read yet
        const double start = NowMicros();
        ChooseLevelAppState* screen = new ChooseLevelAppState(savegame);
        state.SetIterationTime((NowMicros() - start) / 1e6);
        quests = screen->GetQuestList()->GetQuestCount();
        delete screen;
    }
    state.counters["quests"] = quests;
    if (quests < MAX_ADDON_QUESTS)
        ReportBenchFailure("the largest add-on set was not read whole");
    AppStateManager::Create();
    delete savegame;
}

// Every later opening in the same run (back from a level, after a quest's last level).
void BenchLaterOpening(benchmark::State& state)
{
    LargestAddonHome home;
    if (!home.IsMade())
    {
        state.SkipWithError("no home for the add-ons");
        return;
    }
    Savegame* savegame = Savegame::LoadOrCreate();
    AppStateManager::Create();
    AppStateManager::Get()->GetRunAddonQuests();
    for (auto _ : state)
    {
        const double start = NowMicros();
        ChooseLevelAppState* screen = new ChooseLevelAppState(savegame);
        state.SetIterationTime((NowMicros() - start) / 1e6);
        delete screen;
    }
    AppStateManager::Create();
    delete savegame;
}

// A Page Down on the last add-on's level row: five previews of the largest level files in one frame.
void BenchPageDownThroughTheLargestLevels(benchmark::State& state)
{
    LargestAddonHome home;
    if (!home.IsMade())
    {
        state.SkipWithError("no home for the add-ons");
        return;
    }
    Savegame* savegame = Savegame::LoadOrCreate();
    AppStateManager::Create();
    const QuestList quests(AppStateManager::Get()->GetRunAddonQuests());
    const Quest* quest = quests.GetQuest(quests.GetQuestCount() - 1);
    QuestProgress* progress = savegame->GetQuestProgress(quest->GetId());
    while (progress->GetCompletedLevelsCount() < quest->GetLevelCount())
        progress->IncrementCompletedLevelsCount();
    int moved = 0;
    for (auto _ : state)
    {
        ChooseLevelAppState* screen = new ChooseLevelAppState(savegame);
        screen->SetSelection(ROW_LEVEL, quest->GetId(), 0);
        ReleaseAllKeys();
        HoldKeys({SDLK_PAGEDOWN});
        const double start = NowMicros();
        screen->Update();
        state.SetIterationTime((NowMicros() - start) / 1e6);
        moved = screen->GetLevelIndex();
        // The previews are the level itself, not the blank map of a file refused as too large.
        const Game* preview = screen->GetPreviewGame();
        if (!preview || preview->GetTileMap()->GetTileId(LAYER_TILES, 38, 20) != "exit")
            ReportBenchFailure("the largest add-on level file was not read");
        delete screen;
    }
    ReleaseAllKeys();
    state.counters["previews_built"] = moved;
    if (moved < 1)
        ReportBenchFailure("Page Down did not move along the add-on's level row");
    AppStateManager::Create();
    delete savegame;
}

}  // namespace

void RegisterAddonQuestBenchmarks()
{
    benchmark::RegisterBenchmark("LevelSelectionFirstOpeningWithTheLargestAddons", BenchFirstOpening)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LevelSelectionLaterOpeningWithTheLargestAddons", BenchLaterOpening)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LevelSelectionPageDownThroughTheLargestAddonLevels",
                                 BenchPageDownThroughTheLargestLevels)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}
