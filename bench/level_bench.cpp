// level_bench.cpp -- building a shipped level, its two readers, and one drawn frame with its GL calls
#include <benchmark/benchmark.h>

#include <set>
#include <string>

#include "alloc_counter.h"
#include "bench_clock.h"
#include "bench_services.h"
#include "bench_suites.h"
#include "game/game.h"
#include "game/tile_map.h"
#include "game/tile_set.h"
#include "gl_call_counter.h"
#include "rendering/render_sys.h"
#include "shipped_levels.h"
#include "utils/asset_paths.h"

namespace
{

// Game::Create as the level selection calls it for every preview. The image cache is warmed by
// one build first: in the game it stays filled for the whole run.
void BenchGameCreate(benchmark::State& state, const std::string& path)
{
    delete Game::Create(path);
    for (auto _ : state)
    {
        const double start = NowMicros();
        Game* game = Game::Create(path);
        state.SetIterationTime((NowMicros() - start) / 1e6);
        if (!game)
        {
            ReportBenchFailure("Game::Create(\"" + path + "\") gave null");
            state.SkipWithError("the level cannot be built");
            break;
        }
        delete game;
    }
}

void BenchTileSetCreate(benchmark::State& state)
{
    delete TileSet::Create(TILESET_PATH);
    for (auto _ : state)
    {
        const double start = NowMicros();
        TileSet* tileSet = TileSet::Create(TILESET_PATH);
        state.SetIterationTime((NowMicros() - start) / 1e6);
        if (!tileSet)
        {
            ReportBenchFailure("the tile set cannot be read");
            state.SkipWithError("the tile set cannot be read");
            break;
        }
        delete tileSet;
    }
}

void BenchTileMapCreate(benchmark::State& state, const std::string& path)
{
    TileSet* tileSet = TileSet::Create(TILESET_PATH);
    if (!tileSet)
    {
        ReportBenchFailure("the tile set cannot be read");
        state.SkipWithError("the tile set cannot be read");
        return;
    }
    for (auto _ : state)
    {
        const double start = NowMicros();
        TileMap* map = TileMap::Create(path, tileSet);
        state.SetIterationTime((NowMicros() - start) / 1e6);
        delete map;
    }
    delete tileSet;
}

// The distinct tile images each tile pass has to draw, read cell by cell through the map's
// public queries: cells under a "fake" marker belong to the pass over the objects, all others to
// the first pass; the "empty" tile and tiles without a picture draw nothing.
int CountTileImagesPerPass(const Game& game)
{
    const TileMap* map = game.GetTileMap();
    int total = 0;
    for (int pass = 0; pass < 2; pass++)
    {
        std::set<const Image*> images;
        for (int row = 0; row < map->GetTileCountY(); row++)
            for (int col = 0; col < map->GetTileCountX(); col++)
            {
                const TileDef* marker = map->GetTile(LAYER_MARKERS, col, row);
                const bool fakeCell = marker && marker->id == "fake";
                if (marker && fakeCell != (pass == 1))
                    continue;
                const TileDef* tile = map->GetTile(LAYER_TILES, col, row);
                if (tile && tile->id != "empty" && tile->image)
                    images.insert(tile->image);
            }
        total += static_cast<int>(images.size());
    }
    return total;
}

// Heap allocations per call of a drawing step, over a few calls after a first one (which may fill
// caches, as the first frame of a level does in the game).
template <typename Step>
double AllocationsPerCall(Step step)
{
    const int CALLS = 10;
    RenderSys* render = RenderSys::Get();
    render->BeginFrame();
    step();
    long long allocations = 0;
    for (int i = 0; i < CALLS; i++)
    {
        render->BeginFrame();
        const long long before = GetAllocationCount();
        step();
        allocations += GetAllocationCount() - before;
    }
    render->EndFrame();
    return static_cast<double>(allocations) / CALLS;
}

// One drawn frame of the level as it stands after loading: the CPU time of Game::Draw (the GL
// pipeline is drained before and after, untimed), the GL calls it makes and the heap allocations.
// The tile passes alone are counted through Game::DrawPreview, which draws both passes and
// nothing else.
void BenchLevelDraw(benchmark::State& state, const std::string& path)
{
    Game* game = Game::Create(path);
    if (!game)
    {
        ReportBenchFailure("Game::Create(\"" + path + "\") gave null");
        state.SkipWithError("the level cannot be built");
        return;
    }
    RenderSys* render = RenderSys::Get();
    GlCallCounts frameCalls;
    for (auto _ : state)
    {
        render->BeginFrame();
        FinishGl();
        ResetGlCallCounts();
        const double start = NowMicros();
        game->Draw();
        state.SetIterationTime((NowMicros() - start) / 1e6);
        frameCalls = GetGlCallCounts();
        FinishGl();
    }

    render->BeginFrame();
    ResetGlCallCounts();
    game->DrawPreview();
    const GlCallCounts tileCalls = GetGlCallCounts();
    render->EndFrame();

    const double frameAllocations = AllocationsPerCall([game] { game->Draw(); });
    const double tileAllocations = AllocationsPerCall([game] { game->DrawPreview(); });

    const int tileImages = CountTileImagesPerPass(*game);
    state.counters["frame_allocations"] = frameAllocations;
    state.counters["tile_pass_allocations"] = tileAllocations;
    state.counters["frame_draw_arrays"] = static_cast<double>(frameCalls.drawArrays);
    state.counters["frame_immediate_prims"] = static_cast<double>(frameCalls.begins);
    state.counters["frame_texture_binds"] = static_cast<double>(frameCalls.textureBinds);
    state.counters["tile_draw_arrays"] = static_cast<double>(tileCalls.drawArrays);
    state.counters["tile_images_per_pass"] = static_cast<double>(tileImages);
    state.counters["tile_vertices"] = static_cast<double>(tileCalls.drawnVertices);
    if (tileCalls.drawArrays != tileImages)
        ReportBenchFailure("level " + path + ": the tile passes made " + std::to_string(tileCalls.drawArrays) +
                           " glDrawArrays calls for " + std::to_string(tileImages) + " distinct tile images");
    if (tileAllocations != 0)
        ReportBenchFailure("level " + path + ": the tile passes made " + std::to_string(tileAllocations) +
                           " heap allocations per drawn frame");
    if (frameCalls.drawArrays == 0 && frameCalls.begins == 0)
        ReportBenchFailure("level " + path + ": a drawn frame reached no counted GL call");
    delete game;
}

}  // namespace

void RegisterLevelBenchmarks()
{
    benchmark::RegisterBenchmark("TileSetCreate", BenchTileSetCreate)->UseManualTime()->Unit(benchmark::kMicrosecond);
    for (const ShippedLevel& level : ListShippedLevels())
    {
        const std::string path = level.path;
        benchmark::RegisterBenchmark(("GameCreate/" + level.name).c_str(),
                                     [path](benchmark::State& state) { BenchGameCreate(state, path); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("TileMapCreate/" + level.name).c_str(),
                                     [path](benchmark::State& state) { BenchTileMapCreate(state, path); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("LevelDraw/" + level.name).c_str(),
                                     [path](benchmark::State& state) { BenchLevelDraw(state, path); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
}
