// object_bench.cpp -- Game::Update in a level crowded with 20, 100, 500 or 2000 objects, and the
// update that removes most of them at once
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_services.h"
#include "bench_suites.h"
#include "game/eightball.h"
#include "game/game.h"
#include "game/knight.h"
#include "game/lightning_block.h"
#include "game/mask.h"
#include "game/push_block.h"
#include "game/slime.h"
#include "game/tile_def.h"
#include "utils/math.h"

namespace
{

const char* const LEVEL_PATH = "data/levels/test/level01.xml";
const int OBJECT_COUNTS[] = {20, 100, 500, 2000};
const int UPDATES_PER_ITERATION = 30;
// Fixed, since an iteration builds a level (half a millisecond) around updates that may take a
// microsecond each: left to itself, Google Benchmark would run hundreds of thousands of builds to
// gather its minimum time of updates.
const int ITERATIONS = 20;

// The kinds the shipped levels spawn, in about their proportions: mostly walkers, some balls and
// blocks (the solid ones every mover's query has to look at).
GameObject* MakeObject(Game* game, int i, int x, int y)
{
    switch (i % 10)
    {
    case 0:
    case 1:
    case 2:
    case 3: return new Slime(game, x, y, i % 2 == 0);
    case 4:
    case 5: return new Knight(game, x, y);
    case 6: return new Mask(game, x, y);
    case 7: return new Eightball(game, x, y);
    case 8: return new PushBlock(game, x, y);
    default: return new LightningBlock(game, x, y);
    }
}

// The level with count objects spread over it in a fixed pattern, joined by one update. With
// strips above 1, only the objects of the pattern that start in the given strip (of strips
// side by side, each as tall as the level) join.
Game* MakeCrowdedLevel(int count, int strip = 0, int strips = 1)
{
    SeedRandom(1);
    Game* game = Game::Create(LEVEL_PATH);
    if (!game)
        return nullptr;
    const int width = game->GetWidthInTiles() * TILE_SIZE, height = game->GetHeightInTiles() * TILE_SIZE;
    for (int i = 0; i < count; i++)
    {
        const int x = 8 + (i * 37) % (width - 16), y = 8 + (i * 53) % (height - 16);
        if (x * strips / width == strip)
            game->AddObject(MakeObject(game, i, x, y));
    }
    game->Update();
    return game;
}

// One iteration: a fresh crowded level and a run of updates, each timed; the figure is the mean
// update. Every iteration replays the same run, so repetitions are comparable. With strips above
// 1, the pattern's objects are shared out by where they start among that many levels, which are
// updated one after the other: the same objects at the same density, each level holding a part.
// The figure is then the mean of the levels' updates together, to set beside one level holding
// them all: where they agree, an update costs the same per object at that density.
void BenchObjectUpdate(benchmark::State& state, int count, int strips)
{
    int objects = 0;
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<Game>> games;
        for (int strip = 0; strip < strips; strip++)
        {
            games.emplace_back(MakeCrowdedLevel(count, strip, strips));
            if (!games.back())
                break;
        }
        if (!games.back())
        {
            ReportBenchFailure(std::string("Game::Create(\"") + LEVEL_PATH + "\") gave null");
            state.SkipWithError("the level cannot be built");
            break;
        }
        double total = 0.0;
        for (int update = 0; update < UPDATES_PER_ITERATION; update++)
            for (const std::unique_ptr<Game>& game : games)
            {
                const double start = NowMicros();
                game->Update();
                total += NowMicros() - start;
            }
        state.SetIterationTime(total / UPDATES_PER_ITERATION / 1e6);
        objects = 0;
        for (const std::unique_ptr<Game>& game : games)
            objects += game->GetObjectCount();
    }
    state.counters["objects"] = objects;
}

// One iteration: a fresh crowded level whose harmful sprites are all killed at once (as a
// lightning block sweeping a crowd would, many times over), and the update that removes them,
// timed.
void BenchObjectRemoval(benchmark::State& state, int count)
{
    int objects = 0;
    for (auto _ : state)
    {
        std::unique_ptr<Game> game(MakeCrowdedLevel(count));
        if (!game)
        {
            ReportBenchFailure(std::string("Game::Create(\"") + LEVEL_PATH + "\") gave null");
            state.SkipWithError("the level cannot be built");
            break;
        }
        const int width = game->GetWidthInTiles() * TILE_SIZE, height = game->GetHeightInTiles() * TILE_SIZE;
        const CollisionRect everywhere = {-width, -height, 3 * width, 3 * height, false, false, false, nullptr};
        game->KillHarmful(everywhere);
        const double start = NowMicros();
        game->Update();
        state.SetIterationTime((NowMicros() - start) / 1e6);
        objects = game->GetObjectCount();
    }
    state.counters["objects_left"] = objects;
}
}  // namespace

void RegisterObjectBenchmarks()
{
    for (int count : OBJECT_COUNTS)
        benchmark::RegisterBenchmark(("ObjectUpdate/" + std::to_string(count)).c_str(),
                                     [count](benchmark::State& state) { BenchObjectUpdate(state, count, 1); })
            ->UseManualTime()
            ->Iterations(ITERATIONS)
            ->Unit(benchmark::kMicrosecond);
    // The largest crowd shared out among four levels by the quarter of the width it starts in: as
    // crowded as in one level, each level holding about a quarter of it. A level cannot be made
    // larger than the screen, so this is how the same objects are measured at a quarter of the
    // count without thinning them out.
    const int largest = OBJECT_COUNTS[sizeof(OBJECT_COUNTS) / sizeof(OBJECT_COUNTS[0]) - 1];
    benchmark::RegisterBenchmark(("ObjectUpdate/" + std::to_string(largest) + "/in_four_levels").c_str(),
                                 [largest](benchmark::State& state) { BenchObjectUpdate(state, largest, 4); })
        ->UseManualTime()
        ->Iterations(ITERATIONS)
        ->Unit(benchmark::kMicrosecond);
    for (int count : OBJECT_COUNTS)
        benchmark::RegisterBenchmark(("ObjectRemoval/" + std::to_string(count)).c_str(),
                                     [count](benchmark::State& state) { BenchObjectRemoval(state, count); })
            ->UseManualTime()
            ->Iterations(ITERATIONS)
            ->Unit(benchmark::kMicrosecond);
}
