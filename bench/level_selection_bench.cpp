// level_selection_bench.cpp -- one Page Down on the level row: up to five previews built in one frame
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "app_state/choose_level_app_state.h"
#include "bench_clock.h"
#include "bench_keys.h"
#include "bench_suites.h"
#include "game/quest.h"
#include "game/quest_list.h"
#include "game/savegame.h"

namespace
{

// Every level of the first quest completed, so a Page Down from its first level moves as far as
// the quest allows (five levels, or fewer in a shorter quest). The progress is never saved.
void BenchPageDown(benchmark::State& state)
{
    QuestList quests;
    const Quest* quest = quests.GetQuest(0);
    if (!quest || quest->GetLevelCount() < 2)
    {
        ReportBenchFailure("no quest with two levels to page through");
        state.SkipWithError("no quest to page through");
        return;
    }
    Savegame* savegame = Savegame::LoadOrCreate();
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
        delete screen;
    }
    ReleaseAllKeys();
    state.counters["previews_built"] = static_cast<double>(moved);
    if (moved < 1)
        ReportBenchFailure("Page Down did not move along the level row");
    delete savegame;
}

}  // namespace

void RegisterLevelSelectionBenchmarks()
{
    benchmark::RegisterBenchmark("LevelSelectionPageDown", BenchPageDown)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}
