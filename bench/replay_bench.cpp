// replay_bench.cpp -- Game::Update frame by frame over each shipped level's solution replay
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_keys.h"
#include "bench_suites.h"
#include "common/replay_script.h"
#include "game/game.h"
#include "shipped_levels.h"
#include "utils/math.h"
#include "utils/typed_word_buffer.h"

namespace
{

const char* const LEVELS_FOLDER = "data/levels";

struct Solution
{
    std::string name;  // the script's file name without ".txt"
    ReplayScript script;
};

// Every replay script in a "solutions" folder of a quest under data/levels, sorted by path.
std::vector<std::string> FindSolutionScripts()
{
    namespace fs = std::filesystem;
    std::vector<std::string> paths;
    std::error_code error;
    for (fs::directory_iterator quest(LEVELS_FOLDER, error), end; !error && quest != end; quest.increment(error))
    {
        const fs::path folder = quest->path() / "solutions";
        std::error_code inner;
        for (fs::directory_iterator file(folder, inner), fileEnd; !inner && file != fileEnd; file.increment(inner))
            if (file->path().extension() == ".txt")
                paths.push_back(file->path().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

bool ReadText(const std::string& path, std::string& text)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

struct RunResult
{
    std::vector<double> frameMicros;  // one Game::Update each, in frame order
    bool complete = false;
    int treasuresLeft = 0;
};

// Drives the level the way the replay tool drives the playing screen: the seed first, then the
// level; each frame hands the step's text to the typed-word buffer (on the step's first frame)
// and its keys to the keyboard. The playing screen draws once before its first update, and hands
// the level on (no more updates) once it is complete.
bool RunSolution(const ReplayScript& script, RunResult& result)
{
    SeedRandom(script.GetSeed());
    TypedWordBuffer::Get()->Clear();
    ReleaseAllKeys();
    Game* game = Game::Create(script.GetLevelPath());
    if (!game)
        return false;
    result.frameMicros.clear();
    bool firstFrame = true;
    bool handedOn = false;
    for (const ScriptStep& step : script.GetSteps())
    {
        for (int i = 0; i < step.frames && !handedOn; i++)
        {
            if (step.kind == ScriptStep::WAIT_COMPLETE && game->IsComplete())
                break;
            if (step.kind == ScriptStep::WAIT_UNTIL && WaitConditionHolds(*step.until, *game))
                break;
            if (i == 0)
                for (char c : step.text)
                    TypedWordBuffer::Get()->AddCharacter(c);
            HoldKeys(step.keys);
            if (firstFrame)
            {
                firstFrame = false;
                continue;
            }
            if (game->IsComplete())
            {
                handedOn = true;
                break;
            }
            const double start = NowMicros();
            game->Update();
            result.frameMicros.push_back(NowMicros() - start);
        }
        if (handedOn)
            break;
    }
    result.complete = game->IsComplete();
    result.treasuresLeft = game->CountTreasuresLeft();
    delete game;
    ReleaseAllKeys();
    return true;
}

// The run must end as the script expects, or the frames timed are not the solution's frames.
bool MatchesExpectations(const ReplayScript& script, const RunResult& result, std::string& why)
{
    for (const Expectation& expectation : script.GetExpectations())
    {
        if (expectation.kind == Expectation::COMPLETE && result.complete == expectation.negated)
        {
            why = "expected " + expectation.source + ", the level is " + (result.complete ? "" : "not ") + "complete";
            return false;
        }
        if (expectation.kind == Expectation::NUMBER && expectation.quantity == "treasures-left" &&
            expectation.compare == Expectation::EQUAL && result.treasuresLeft != expectation.value)
        {
            why = "expected " + expectation.source + ", " + std::to_string(result.treasuresLeft) + " left";
            return false;
        }
    }
    return true;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// One iteration is the whole replay; its time is the sum of its updates. Each frame's figure is
// the median of that frame over all iterations, so a frame is only called heavy when it is heavy
// in most runs, not when the machine happened to schedule something else during it once.
void BenchSolution(benchmark::State& state, const Solution& solution)
{
    std::vector<std::vector<double>> perFrame;  // [frame][iteration]
    for (auto _ : state)
    {
        RunResult result;
        if (!RunSolution(solution.script, result))
        {
            ReportBenchFailure("replay " + solution.name + ": the level cannot be built");
            state.SkipWithError("the level cannot be built");
            return;
        }
        std::string why;
        if (!MatchesExpectations(solution.script, result, why))
        {
            ReportBenchFailure("replay " + solution.name + ": " + why);
            state.SkipWithError("the replay does not end as its script expects");
            return;
        }
        double total = 0.0;
        if (perFrame.size() < result.frameMicros.size())
            perFrame.resize(result.frameMicros.size());
        for (size_t f = 0; f < result.frameMicros.size(); f++)
        {
            perFrame[f].push_back(result.frameMicros[f]);
            total += result.frameMicros[f];
        }
        state.SetIterationTime(total / 1e6);
    }

    double sum = 0.0, worst = 0.0;
    int worstFrame = 0;
    std::vector<double> medians;
    for (size_t f = 0; f < perFrame.size(); f++)
    {
        const double median = Median(perFrame[f]);
        medians.push_back(median);
        sum += median;
        if (median > worst)
        {
            worst = median;
            worstFrame = static_cast<int>(f);
        }
    }
    std::sort(medians.begin(), medians.end());
    state.counters["frames"] = static_cast<double>(perFrame.size());
    state.counters["mean_us"] = perFrame.empty() ? 0.0 : sum / perFrame.size();
    state.counters["p99_us"] = medians.empty() ? 0.0 : medians[std::min(medians.size() - 1, medians.size() * 99 / 100)];
    state.counters["worst_us"] = worst;
    state.counters["worst_update"] = worstFrame + 1;
}

}  // namespace

void RegisterReplayBenchmarks()
{
    static std::vector<Solution> solutions;  // the benchmarks refer to these until the program ends
    const std::vector<std::string> paths = FindSolutionScripts();
    solutions.reserve(paths.size());
    for (const std::string& path : paths)
    {
        std::string text;
        Solution solution;
        solution.name = BaseName(path);
        if (!ReadText(path, text) || !solution.script.Parse(text, path) ||
            solution.script.GetMode() != ReplayScript::MODE_LEVEL)
        {
            ReportBenchFailure("cannot use the replay script " + path);
            continue;
        }
        solutions.push_back(solution);
    }
    if (solutions.empty())
        ReportBenchFailure("no solution replays under data/levels/*/solutions");
    for (const Solution& solution : solutions)
    {
        const Solution* s = &solution;
        benchmark::RegisterBenchmark(("GameUpdate/" + solution.name).c_str(),
                                     [s](benchmark::State& state) { BenchSolution(state, *s); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
}
