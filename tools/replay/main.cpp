// main.cpp -- replay: plays a level (or the whole program) from a script of keys per frame,
// reports what happened and checks the script's expectations; or records a person's play
//
//   replay [options] SCRIPT
//   replay --record OUT (--level PATH | --program) [--seed N] [options]
//   replay --jump-slack SCRIPT
//   replay --seeds 1-16 [--jobs N] SCRIPT
//
// Exit codes: 0 the expectations hold; 1 some do not (each difference is printed); 2 bad
// command line or script; 3 the game could not start, or a picture could not be written.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/replay_options.h"
#include "common/replay_report.h"
#include "common/replay_script.h"
#include "common/text_words.h"
#include "jump_slack.h"
#include "recorder.h"
#include "replayer.h"
#include "seed_runs.h"
#include "utils/messages.h"
#include "utils/paths.h"

namespace
{

// Turns the command line into a CommandLine, makes its paths absolute, and then records a person's
// play or replays a script. Replay reads the script first and then takes one of four ways: stop
// after the check, one process per seed, the jump slack measurement, or a single run whose report
// is held against the script's expectations. ResolvePaths has to come between parsing and the run,
// because the run works in the game folder and relative paths would lead elsewhere. Each way hands
// its exit code back through main.
const int EXIT_EXPECTATIONS = 1;
const int EXIT_USAGE = 2;
const int EXIT_START = 3;
// Limit for a number given with --jobs; without the option, ReplaySeeds stops at 16.
const long long MAX_JOBS = 64;

// Written by hand beside ParseCommandLine, so a new option or a changed limit has to be entered in
// both places.
const char* USAGE = "usage: replay [options] SCRIPT\n"
                    "       replay --record OUT (--level PATH | --program) [--seed N] [options]\n"
                    "       replay --jump-slack SCRIPT\n"
                    "       replay --seeds LIST [--jobs N] SCRIPT\n"
                    "options:\n"
                    "  --seed N           play on this seed instead of the script's own\n"
                    "  --seeds LIST       play the script once per seed (1-16, or 1,4,9-12), each in a process\n"
                    "                     of its own, and report per seed\n"
                    "  --jobs N           --seeds: runs at once (default: the processors, at most 16)\n"
                    "  --jump-slack       replay the script with every jump press moved 1 to 3 frames earlier and\n"
                    "                     later; report which copies still end 100% perfect\n"
                    "  --png-frames LIST  write these frames (numbers joined by commas) as PNG pictures\n"
                    "  --png-every N      write every Nth frame as a PNG picture\n"
                    "  --png-last FILE    write the run's last frame as this PNG picture\n"
                    "  --png-scale K      PNG pictures K times the virtual screen's size, 1 to 8 (default 1)\n"
                    "  --out DIR          folder for the numbered pictures (default: the current folder)\n"
                    "  --gif FILE         write the run as an animated GIF\n"
                    "  --gif-every N      every Nth frame in the GIF (default 1; 2 or more for web browsers)\n"
                    "  --gif-scale K      the GIF K times the virtual screen's size, 1 to 8 (default 1)\n"
                    "  --trace FILE       write the player's position, state and hearts after every frame\n"
                    "  --realtime         run at the game's pace, to watch the run in its window\n"
                    "  --sound            let the sounds be heard (replays are silent otherwise)\n"
                    "  --root DIR         the game folder that holds data/ (default: this program's folder)\n"
                    "  --home DIR         keep the save file under DIR (default: a temporary folder, removed after)\n"
                    "  --check            only read the script and report its mistakes\n"
                    "  --quiet            print only what went wrong\n";

// What ParseCommandLine gathers. The settings of the run itself sit in options, which is handed on
// to the replayer, the recorder and JumpSlack; the other fields choose what main does.
struct CommandLine
{
    ReplayOptions options;
    std::string scriptPath;
    // When not empty, this is a recording rather than a replay.
    std::string recordPath;
    std::string levelPath;
    bool program = false;
    // A recording uses this value as it is; a replay takes it over the script's own seed just when
    // seedGiven is set.
    unsigned seed = ReplayScript::DEFAULT_SEED;
    bool seedGiven = false;
    std::string seedsText;  // --seeds as given; empty: one run
    std::vector<unsigned> seeds;
    int jobs = 0;  // 0: as many as there are processors, at most MAX_JOBS
    bool check = false;
    bool quiet = false;
    bool sound = false;
    bool jumpSlack = false;
};

// An empty path stays empty, because empty stands for an option that was not given. Dots are
// resolved in the text alone: /a/b/../c becomes /a/c.
std::string Absolute(const std::string& path)
{
    return path.empty() ? path : std::filesystem::absolute(path).lexically_normal().string();
}

// Accepts 0, so callers that need at least 1 test for that themselves.
bool ParseNumber(const std::string& text, long long max, long long& value)
{
    return ParseWholeNumber(text, 0, max, value);
}

// Adds to the list without clearing it, so a second --png-frames joins the first. "30,10" ends up
// as 10, 30; repeated numbers stay, and an empty text gives false.
bool ParseFrameList(const std::string& text, std::vector<int>& frames)
{
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
    {
        long long frame = 0;
        if (!ParseNumber(item, ReplayScript::MAX_TOTAL_FRAMES, frame) || frame < 1)
            return false;
        frames.push_back(static_cast<int>(frame));
    }
    std::sort(frames.begin(), frames.end());
    return !frames.empty();
}

// Runs on many seeds write nothing but their verdicts: pictures, traces and a kept home would be
// written by every run at once.
bool SeedsFitOptions(const CommandLine& line)
{
    const ReplayOptions& options = line.options;
    if (line.seedGiven || line.jumpSlack || line.check || options.WantsPictures() || !options.traceFile.empty() ||
        !options.home.empty() || options.realtime)
    {
        // The caller then returns false too, so the usage text follows this message and the exit
        // code is 2.
        PrintMessage("--seeds goes with none of --seed, --jump-slack, --check, pictures, --trace, --home, --realtime");
        return false;
    }
    return true;
}

// Walks the arguments from left to right; an option with a value takes the next argument by moving
// i on. When a single-value option is repeated, the last one counts. False makes main print the
// usage text.
bool ParseCommandLine(int argc, char** argv, CommandLine& line)
{
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long long number = 0;
        if (arg == "--check")
            line.check = true;
        else if (arg == "--quiet")
            line.quiet = true;
        else if (arg == "--realtime")
            line.options.realtime = true;
        else if (arg == "--sound")
            line.sound = true;
        else if (arg == "--program")
            line.program = true;
        else if (arg == "--jump-slack")
            line.jumpSlack = true;
        else if (!hasValue)
        {
            // Reached by a last argument that is not one of the plain switches above. It is either
            // the script, as in "replay jump.txt", or an option whose value is missing, which is
            // an error. The branches below can therefore read argv[++i] without running past the
            // end.
            if (arg.rfind("--", 0) == 0 || !line.scriptPath.empty())
                return false;
            line.scriptPath = arg;
        }
        else if (arg == "--png-frames")
        {
            if (!ParseFrameList(argv[++i], line.options.pngFrames))
                return false;
        }
        else if (arg == "--png-every")
        {
            if (!ParseNumber(argv[++i], ReplayScript::MAX_TOTAL_FRAMES, number) || number < 1)
                return false;
            line.options.pngEvery = static_cast<int>(number);
        }
        else if (arg == "--png-scale" || arg == "--gif-scale")
        {
            // Both scales share one range, and the option's name then picks the field to fill.
            if (!ParseNumber(argv[++i], ReplayOptions::MAX_SCALE, number) || number < 1)
                return false;
            (arg == "--png-scale" ? line.options.pngScale : line.options.gifScale) = static_cast<int>(number);
        }
        else if (arg == "--gif-every")
        {
            if (!ParseNumber(argv[++i], ReplayScript::MAX_TOTAL_FRAMES, number) || number < 1)
                return false;
            line.options.gifEvery = static_cast<int>(number);
        }
        else if (arg == "--png-last")
            line.options.pngLast = argv[++i];
        else if (arg == "--gif")
            line.options.gifPath = argv[++i];
        else if (arg == "--seed")
        {
            // The largest 32-bit unsigned number, so the cast below loses nothing.
            if (!ParseNumber(argv[++i], 4294967295LL, number))
                return false;
            line.seed = static_cast<unsigned>(number);
            line.seedGiven = true;
        }
        else if (arg == "--seeds")
        {
            // The text is kept beside the parsed list: it tells later code that --seeds was given,
            // and it is passed on to the seed runs.
            line.seedsText = argv[++i];
            if (!ParseSeedList(line.seedsText, line.seeds))
                return false;
        }
        else if (arg == "--jobs")
        {
            if (!ParseNumber(argv[++i], MAX_JOBS, number) || number < 1)
                return false;
            line.jobs = static_cast<int>(number);
        }
        else if (arg == "--out")
            line.options.outDir = argv[++i];
        else if (arg == "--trace")
            line.options.traceFile = argv[++i];
        else if (arg == "--root")
            line.options.root = argv[++i];
        else if (arg == "--home")
            line.options.home = argv[++i];
        else if (arg == "--record")
            line.recordPath = argv[++i];
        else if (arg == "--level")
            line.levelPath = argv[++i];
        else if (arg.rfind("--", 0) == 0 || !line.scriptPath.empty())
            return false;
        else
            line.scriptPath = arg;
    }
    // A recording needs exactly one of --level and --program, which the comparison checks: with
    // --program alone both sides are true, with --level alone both are false, and with both or
    // neither they differ. A script, --seeds or --jump-slack does not go with it.
    if (!line.recordPath.empty())
        return !line.jumpSlack && line.seedsText.empty() && line.scriptPath.empty() &&
               line.levelPath.empty() == line.program;
    if (!line.seedsText.empty() && !SeedsFitOptions(line))
        return false;
    // A replay takes the level or program from its script, so --level and --program are refused
    // here.
    return !line.scriptPath.empty() && line.levelPath.empty() && !line.program;
}

// Paths given on the command line are the user's; the run itself works in the game folder.
void ResolvePaths(CommandLine& line, const char* argv0)
{
    line.scriptPath = Absolute(line.scriptPath);
    line.recordPath = Absolute(line.recordPath);
    line.options.outDir = Absolute(line.options.outDir);
    line.options.pngLast = Absolute(line.options.pngLast);
    line.options.gifPath = Absolute(line.options.gifPath);
    line.options.traceFile = Absolute(line.options.traceFile);
    line.options.home = Absolute(line.options.home);
    // Without --root the game folder is the one that holds this program. After this line root is
    // filled in, and ReplaySeeds passes it on to its processes.
    line.options.root = line.options.root.empty() ? DirectoryOf(GetProgramPath(argv0)) : Absolute(line.options.root);
}

// Prints each mistake to stderr on its own line, even with --quiet; Replay answers false with exit
// code 2.
bool ReadScript(const std::string& path, ReplayScript& script)
{
    if (script.ParseFile(path))
        return true;
    for (const std::string& error : script.GetErrors())
        std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}

// Exit code 0 when the script as written ends 100% perfect (the shifts are only measured), 1 when not.
int MeasureJumpSlack(const CommandLine& line, const ReplayScript& script)
{
    // The measure is whether a level ends perfect, so a script for the whole program is turned
    // away as a usage error before anything is started.
    if (script.GetMode() != ReplayScript::MODE_LEVEL)
    {
        std::fprintf(stderr, "replay: --jump-slack needs a script that plays a level\n");
        return EXIT_USAGE;
    }
    // Holds a reference to line.options, which must outlive it.
    JumpSlack slack(line.options);
    bool perfect = false;
    std::vector<JumpPress> presses;
    if (!slack.Measure(script, perfect, presses))
        return EXIT_START;
    std::printf("script: %s (seed %u)\n", line.scriptPath.c_str(), script.GetSeed());
    slack.Print(script.GetLevelPath(), perfect, presses, stdout);
    return perfect ? 0 : EXIT_EXPECTATIONS;
}

// The script once per seed, each run a process of this program with the seed on its command line.
int ReplaySeeds(const CommandLine& line)
{
    SeedRunsSetup setup;
    setup.program = GetProgramPath("replay");
    // The root goes along explicitly so that each process plays from the same folder as this one
    // would.
    setup.args = {"--root", line.options.root};
    // Each process sets up its own audio driver in main, so without this switch it would fall
    // silent again.
    if (line.sound)
        setup.args.push_back("--sound");
    // Already absolute through ResolvePaths, so it does not depend on the folder a process starts
    // in.
    setup.args.push_back(line.scriptPath);
    setup.seeds = line.seeds;
    setup.seedsText = line.seedsText;
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    // A --jobs number is taken as it is. Otherwise 8 processors give 8 runs and 32 give 16;
    // sysconf returns -1 when it cannot tell, which becomes 1.
    setup.jobs = line.jobs > 0 ? line.jobs : static_cast<int>(std::min(16L, std::max(1L, processors)));
    return RunSeeds(setup, line.scriptPath);
}

// The order of the tests matters: each special way returns before the plain run at the end.
int Replay(const CommandLine& line)
{
    ReplayScript script;
    // Read here even for --seeds, so that a broken script is reported once instead of by every
    // process.
    if (!ReadScript(line.scriptPath, script))
        return EXIT_USAGE;
    if (line.check)
        return 0;
    if (!line.seedsText.empty())
        return ReplaySeeds(line);
    // Comes before the jump slack branch, so the measurement also plays on the given seed.
    if (line.seedGiven)
        script.SetSeed(line.seed);
    if (line.jumpSlack)
        return MeasureJumpSlack(line, script);
    ReplayReport report;
    Replayer replayer(line.options);
    if (!replayer.Run(script, report))
        return EXIT_START;
    if (!line.quiet)
    {
        std::printf("script: %s (seed %u)\n", line.scriptPath.c_str(), script.GetSeed());
        PrintReport(report, stdout);
    }
    // An empty list means that the expectations hold. The failures are printed even with --quiet,
    // which drops the report and the count.
    std::vector<std::string> failures = CheckExpectations(report, script.GetExpectations());
    if (!report.waitFailure.empty())
        std::printf("%s\n", report.waitFailure.c_str());
    for (const std::string& failure : failures)
        std::printf("%s\n", failure.c_str());
    // With 5 expectations and 2 failures this prints "3 of 5 held".
    if (!line.quiet)
        std::printf("expectations: %d of %d held\n", int(script.GetExpectations().size() - failures.size()),
                    int(script.GetExpectations().size()));
    // A picture that could not be written outranks the expectations: the exit code is 3 even when
    // some of them failed, though those were printed above.
    if (report.picturesFailed)
        return EXIT_START;
    // A failed wait gives exit code 1 even if each expectation holds.
    return failures.empty() && report.waitFailure.empty() ? 0 : EXIT_EXPECTATIONS;
}

// Plays with a person at the keys and has the recorder write the script to recordPath. There are
// no expectations to check, so the exit code is 0 or 3.
int Record(const CommandLine& line)
{
    ReplayReport report;
    Recorder recorder(line.options);
    // With --program the level path passed below is empty, as ParseCommandLine refuses both
    // together.
    const ReplayScript::Mode mode = line.program ? ReplayScript::MODE_PROGRAM : ReplayScript::MODE_LEVEL;
    if (!recorder.Run(mode, line.levelPath, line.seed, line.recordPath, report))
        return EXIT_START;
    if (!line.quiet)
    {
        std::printf("recorded: %s\n", line.recordPath.c_str());
        PrintReport(report, stdout);
    }
    return report.picturesFailed ? EXIT_START : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    SetProgramName("replay");
    CommandLine line;
    if (!ParseCommandLine(argc, argv, line))
    {
        std::fputs(USAGE, stderr);
        return EXIT_USAGE;
    }
    // argv may be empty, in which case argv[0] is a null pointer; an empty string stands in for
    // it.
    ResolvePaths(line, argc > 0 ? argv[0] : "");
    const bool recording = !line.recordPath.empty();
    // A replay runs far faster than the game; its sounds would only be noise.
    if (!recording && !line.sound)
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Runs after the audio driver is chosen, since SDL reads that variable when it opens its
    // audio.
    return recording ? Record(line) : Replay(line);
}
