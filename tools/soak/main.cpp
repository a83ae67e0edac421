// main.cpp -- soak: the whole program driven for many frames by a seeded random player
//
// soak [--frames N] [--seed N] [--root DIR] [--fresh] [--every-level] [--max-frame-ms N] [--quiet]
//
// Runs the game from its intro as the replay tool's program runs do (same services, same frame
// steps, every frame drawn), with random held keys and typed cheat words on every screen, level
// restarts, deaths, solutions played to completion, and the level selection's row and page moves.
// It fails (exit code 1) on a frame slower than --max-frame-ms, on a screen that ignores its way
// out, on a level whose objects pile up without bound, and on a failed check other than those the
// input is meant to trigger. The same seed gives the same run, and the same digest.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/frame_driver.h"
#include "common/replay_options.h"
#include "common/session.h"
#include "common/text_words.h"
#include "game/player.h"
#include "game/quest.h"
#include "game/quest_list.h"
#include "game/savegame.h"
#include "monkey.h"
#include "screen_view.h"
#include "solution_book.h"
#include "utils/assert.h"
#include "utils/math.h"
#include "utils/messages.h"
#include "utils/paths.h"

namespace fs = std::filesystem;

namespace
{

const int MAX_OBJECTS = 5000;  // far beyond any level: objects that pile up without bound

struct SoakOptions
{
    long long frames = 10000;
    unsigned seed = 1;
    std::string root;
    bool fresh = false;       // start from empty progress instead of nearly every level open
    bool everyLevel = false;  // fail unless every quest level was played
    int maxFrameMs = 2000;
    bool quiet = false;
};

// Checks the soak's input is meant to trigger; none is expected today. Each entry names its
// condition text and why the input reaches it.
const std::set<std::string> EXPECTED_CHECKS = {};

std::map<std::string, int> sChecks;  // "condition (file:line)" -> times reported
std::set<std::string> sUnexpected;

void CollectCheck(const char* condition, const char* file, int line)
{
    const std::string where = std::string(condition) + " (" + file + ":" + std::to_string(line) + ")";
    if (sChecks[where]++ == 0)
        std::fprintf(stderr, "Assertion failed: %s\n", where.c_str());
    if (!EXPECTED_CHECKS.count(condition))
        sUnexpected.insert(where);
}

int Usage()
{
    std::fprintf(stderr, "usage: soak [--frames N] [--seed N] [--root DIR] [--fresh] [--every-level] "
                         "[--max-frame-ms N] [--quiet]\n");
    return 2;
}

bool ParseOptions(int argc, char** argv, SoakOptions& options)
{
    options.root = DirectoryOf(GetProgramPath(argc > 0 ? argv[0] : ""));
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        long long value = 0;
        const bool hasValue = i + 1 < argc;
        if (arg == "--frames" && hasValue && ParseWholeNumber(argv[++i], 1, 100000000, value))
            options.frames = value;
        else if (arg == "--seed" && hasValue && ParseWholeNumber(argv[++i], 0, 4294967295LL, value))
            options.seed = static_cast<unsigned>(value);
        else if (arg == "--max-frame-ms" && hasValue && ParseWholeNumber(argv[++i], 1, 3600000, value))
            options.maxFrameMs = static_cast<int>(value);
        else if (arg == "--root" && hasValue)
            options.root = argv[++i];
        else if (arg == "--fresh")
            options.fresh = true;
        else if (arg == "--every-level")
            options.everyLevel = true;
        else if (arg == "--quiet")
            options.quiet = true;
        else
            return false;
    }
    return true;
}

std::vector<std::vector<std::string>> ReadQuestLevels()
{
    std::vector<std::vector<std::string>> questLevels;
    QuestList quests;
    for (int q = 0; q < quests.GetQuestCount(); ++q)
    {
        questLevels.emplace_back();
        for (int l = 0; l < quests.GetQuest(q)->GetLevelCount(); ++l)
            questLevels.back().push_back(
                fs::path(quests.GetQuest(q)->GetLevel(l)->GetFileName()).lexically_normal().string());
    }
    return questLevels;
}

// Every level but the last of each quest completed, so the selection reaches them all and the
// last one still opens the way back to the selection when it is completed.
bool WriteOpenProgress()
{
    QuestList quests;
    std::unique_ptr<Savegame> savegame(Savegame::LoadOrCreate());
    for (int q = 0; q < quests.GetQuestCount(); ++q)
    {
        QuestProgress* progress = savegame->GetQuestProgress(quests.GetQuest(q)->GetId());
        for (int l = 0; l + 1 < quests.GetQuest(q)->GetLevelCount(); ++l)
            progress->IncrementCompletedLevelsCount();
    }
    return savegame->Save();
}

unsigned long long Mix(unsigned long long digest, long long value)
{
    for (int i = 0; i < 8; ++i)
    {
        digest ^= static_cast<unsigned long long>((value >> (8 * i)) & 0xff);
        digest *= 1099511628211ULL;
    }
    return digest;
}

unsigned long long Digest(unsigned long long digest, const ScreenView& view)
{
    const long long values[] = {
        view.kind,         view.levelIndex,  view.focusRow,    view.playerX,          view.playerY,
        view.playerHearts, view.levelFrames, view.objectCount, view.complete ? 1 : 0, view.dead ? 1 : 0};
    for (long long value : values)
        digest = Mix(digest, value);
    return digest;
}

struct RunResult
{
    long long frames = 0;
    std::string failure;
    double slowestMs = 0;
    long long slowestFrame = 0;
    unsigned long long digest = 14695981039346656037ULL;
};

RunResult Soak(const SoakOptions& options, const std::vector<std::vector<std::string>>& questLevels, Monkey& monkey,
               FrameDriver& driver)
{
    RunResult result;
    for (result.frames = 0; result.frames < options.frames && result.failure.empty(); ++result.frames)
    {
        if (FrameDriver::DrainWindowEvents())
        {
            result.failure = "the window was closed";
            break;
        }
        const ScreenView before = LookAtScreen(questLevels);
        const FrameInput input = monkey.Next(before);
        if (!monkey.GetStuck().empty())
        {
            result.failure = "frame " + std::to_string(result.frames + 1) + ": " + monkey.GetStuck();
            break;
        }
        // What a solution was made from: a fresh program's random generator and air steering
        // (a typed word toggles it, and it stays across levels).
        if (input.reseed)
        {
            SeedRandom(input.seed);
            gAirControl = true;
        }
        const auto start = std::chrono::steady_clock::now();
        driver.RunFrame(&input.keys, input.text);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (ms > result.slowestMs)
        {
            result.slowestMs = ms;
            result.slowestFrame = result.frames + 1;
        }
        const ScreenView after = LookAtScreen(questLevels);
        result.digest = Digest(result.digest, after);
        if (ms > options.maxFrameMs)
            result.failure = "frame " + std::to_string(result.frames + 1) + " on the " + ScreenName(after.kind) +
                             " took " + std::to_string(static_cast<int>(ms)) + " ms";
        else if (after.objectCount > MAX_OBJECTS)
            result.failure = "frame " + std::to_string(result.frames + 1) + ": " + std::to_string(after.objectCount) +
                             " objects in " + after.levelPath;
        if (!options.quiet && (result.frames + 1) % 10000 == 0)
            std::printf("soak: %lld frames\n", result.frames + 1), std::fflush(stdout);
    }
    return result;
}

void PrintReport(const SoakOptions& options, const RunResult& result, const MonkeyCounts& counts,
                 const ReplayReport& report, const std::vector<std::vector<std::string>>& questLevels,
                 const SolutionBook& solutions, std::set<std::string>& missing)
{
    std::set<std::string> played;
    int completed = 0, deaths = 0, hurts = 0;
    for (const PlayedLevel& level : report.levels)
    {
        played.insert(fs::path(level.path).lexically_normal().string());
        completed += level.complete ? 1 : 0;
        deaths += level.deaths;
        hurts += level.hurts;
    }
    int levelCount = 0;
    for (const std::vector<std::string>& levels : questLevels)
        for (const std::string& level : levels)
        {
            ++levelCount;
            if (!played.count(level))
                missing.insert(level);
        }
    std::printf("soak: seed %u, %lld frames, %d levels in %d quests, %d solutions\n", options.seed, result.frames,
                levelCount, static_cast<int>(questLevels.size()), solutions.GetCount());
    std::printf("screens: intro %d, level selection %d, playing %d, level complete %d\n", counts.episodes[SCREEN_INTRO],
                counts.episodes[SCREEN_SELECTION], counts.episodes[SCREEN_PLAYING], counts.episodes[SCREEN_COMPLETE]);
    std::printf("levels: %d started, %d of %d levels played, %d completed, %d hearts lost, %d deaths\n",
                counts.levelsStarted, static_cast<int>(played.size()), levelCount, completed, hurts, deaths);
    std::printf("solutions: %d played, %d of them cut short, %d of the others graded as they expect\n",
                counts.solutionRuns, counts.solutionsCut, counts.solutionsCompleted);
    std::printf("input: %d restarts, %d deaths asked for, %d escapes, %d words typed, %d page moves, %d row moves\n",
                counts.restarts, counts.deathsAsked, counts.escapes, counts.wordsTyped, counts.pageMoves,
                counts.rowMoves);
    for (const std::string& name : counts.solutionsMissed)
        std::printf("  solution %s did not reach the exit\n", name.c_str());
    for (const std::string& misgraded : counts.solutionsMisgraded)
        std::printf("  solution %s by the level complete screen\n", misgraded.c_str());
    if (!options.quiet)
        for (const PlayedLevel& level : report.levels)
            std::printf("  frame %d: %s, %d updates, %s, %d hearts lost, %d deaths\n", level.startFrame,
                        level.path.c_str(), level.levelFrames, level.complete ? "completed" : "left", level.hurts,
                        level.deaths);
    if (sChecks.empty())
        std::printf("failed checks: none\n");
    for (const auto& check : sChecks)
        std::printf("failed check: %s, %d times%s\n", check.first.c_str(), check.second,
                    sUnexpected.count(check.first) ? " (unexpected)" : "");
    std::printf("slowest frame: %.1f ms (frame %lld)\n", result.slowestMs, result.slowestFrame);
    std::printf("digest: %016llx\n", result.digest);
}

}  // namespace

int main(int argc, char** argv)
{
    SetProgramName("soak");
    SoakOptions options;
    if (!ParseOptions(argc, argv, options))
        return Usage();
    char pattern[] = "/tmp/tavrin-soak-XXXXXX";
    if (!mkdtemp(pattern))
    {
        PrintMessage("cannot make a temporary home folder");
        return 3;
    }
    const std::string home = pattern;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    if (!SetWorkingDirectory(options.root))
    {
        PrintMessage("cannot use %s as the game folder", options.root.c_str());
        return 3;
    }
    const std::vector<std::vector<std::string>> questLevels = ReadQuestLevels();
    if (!options.fresh && !WriteOpenProgress())
    {
        PrintMessage("cannot write the starting save file");
        return 3;
    }
    SolutionBook solutions;
    solutions.Load();
    SetAssertionHandler(CollectCheck);

    int status = 0;
    {
        ReplaySession session;
        if (!session.Open(options.root, home, options.seed))
            return 3;
        session.QueueProgram();
        ReplayOptions replayOptions;
        FrameDriver driver(replayOptions, true);
        Monkey monkey(options.seed, solutions, questLevels);
        const RunResult result = Soak(options, questLevels, monkey, driver);
        const ReplayReport& report = driver.GetObserver().Finish(static_cast<int>(result.frames), false);
        std::set<std::string> missing;
        PrintReport(options, result, monkey.Finish(), report, questLevels, solutions, missing);
        std::string failure = result.failure;
        if (failure.empty() && !sUnexpected.empty())
            failure = "unexpected failed checks";
        if (failure.empty() && options.everyLevel && !missing.empty())
            failure = "never played " + *missing.begin() + (missing.size() > 1 ? " and others" : "");
        std::printf("result: %s\n", failure.empty() ? "ok" : ("FAILED: " + failure).c_str());
        status = failure.empty() ? 0 : 1;
        session.Close();
    }
    std::error_code error;
    fs::remove_all(home, error);
    return status;
}
