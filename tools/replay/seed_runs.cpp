// seed_runs.cpp -- child replays started with posix_spawn, their output kept in temporary files
#include "seed_runs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "common/text_words.h"
#include "utils/messages.h"

// Expands a list of seeds, replays one script for each in a child process, and sums the results up
// in one exit code. RunSeeds gives every seed a Run, Start spawns it with its output going to a
// temporary file, and WaitForOne matches a finished pid to its Run through a map. Printing begins
// only when no child is left, so the report follows the order of the seeds, not the order of
// finishing.
extern char** environ;

namespace
{

bool ParseSeed(const std::string& text, unsigned& seed)
{
    long long value = 0;
    // The upper bound is the largest 32-bit unsigned value, so the cast below loses nothing.
    if (!ParseWholeNumber(text, 0, 4294967295LL, value))
        return false;
    seed = static_cast<unsigned>(value);
    return true;
}

// One seed's run: its process and the file its output goes to.
struct Run
{
    unsigned seed = 0;
    pid_t pid = -1;
    std::string outputPath;
    // Stays 3 when the process never starts, which RunSeeds counts as a failed start.
    int exitCode = 3;
};

bool Start(const SeedRunsSetup& setup, Run& run)
{
    // A writable array, because mkstemp replaces the X's in place.
    char pattern[] = "/tmp/tavrin-seed-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0)
        return false;
    run.outputPath = pattern;
    std::vector<std::string> words = {setup.program, "--quiet", "--seed", std::to_string(run.seed)};
    words.insert(words.end(), setup.args.begin(), setup.args.end());
    // These pointers lead into the strings of words, which must not change or go away before the
    // spawn.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams share one open file and its offset, so they follow each other instead of
    // overwriting.
    posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fd, STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fd);
    // posix_spawn returns the error number itself, with 0 for success.
    const int error = posix_spawn(&run.pid, setup.program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fd);
    return error == 0;
}

std::string ReadOutput(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path.c_str());
    return text.str();
}

void PrintRun(const Run& run, const std::string& output)
{
    std::printf("seed %u: %s\n", run.seed, run.exitCode == 0 ? "held" : "FAILED");
    if (run.exitCode == 0)
        return;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        std::printf("  %s\n", line.c_str());
    if (output.empty())
        std::printf("  (exit code %d)\n", run.exitCode);
}

// Waits for one of the running processes and records its exit code.
void WaitForOne(std::map<pid_t, Run*>& running)
{
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    auto found = running.find(pid);
    if (pid < 0 || found == running.end())
        return;
    // A child ended by a signal has no exit code and is recorded as 3.
    found->second->exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 3;
    running.erase(found);
}

}  // namespace

bool ParseSeedList(const std::string& text, std::vector<unsigned>& seeds)
{
    seeds.clear();
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
    {
        const size_t dash = item.find('-');
        unsigned first = 0, last = 0;
        // Without a dash both ends read the whole item, so "4" is the range 4 to 4. Order is
        // checked before width because the unsigned difference would wrap, and width before
        // expanding, so "0-4294967295" fails without filling the vector.
        if (!ParseSeed(item.substr(0, dash), first) ||
            !ParseSeed(dash == std::string::npos ? item : item.substr(dash + 1), last) || last < first ||
            last - first >= static_cast<unsigned>(SeedRunsSetup::MAX_SEEDS))
            return false;
        // The counter is wider than the seeds: an unsigned one would wrap to 0 after 4294967295
        // and the loop would not end.
        for (unsigned long long seed = first; seed <= last; ++seed)
            seeds.push_back(static_cast<unsigned>(seed));
        if (seeds.size() > static_cast<size_t>(SeedRunsSetup::MAX_SEEDS))
            return false;
    }
    std::sort(seeds.begin(), seeds.end());
    // unique drops only neighbouring duplicates, hence the sort first.
    seeds.erase(std::unique(seeds.begin(), seeds.end()), seeds.end());
    // getline gives no empty item after a final comma, so "1," is caught here.
    return !seeds.empty() && text.back() != ',';
}

int RunSeeds(const SeedRunsSetup& setup, const std::string& scriptPath)
{
    // Sized once and never grown, since the map keeps pointers to the elements.
    std::vector<Run> runs(setup.seeds.size());
    for (size_t i = 0; i < runs.size(); ++i)
        runs[i].seed = setup.seeds[i];
    std::map<pid_t, Run*> running;
    for (Run& run : runs)
    {
        // With a limit of 0 this would wait forever with nothing running, so at least one job is
        // allowed.
        while (static_cast<int>(running.size()) >= std::max(1, setup.jobs))
            WaitForOne(running);
        if (Start(setup, run))
            running[run.pid] = &run;
        else
            PrintMessage("cannot start the run of seed %u", run.seed);
    }
    while (!running.empty())
        WaitForOne(running);

    std::printf("script: %s (seeds %s)\n", scriptPath.c_str(), setup.seedsText.c_str());
    int held = 0;
    bool startFailed = false;
    std::string failed;
    for (const Run& run : runs)
    {
        PrintRun(run, run.outputPath.empty() ? std::string() : ReadOutput(run.outputPath));
        if (run.exitCode == 0)
            ++held;
        else
            failed += (failed.empty() ? "" : ",") + std::to_string(run.seed);
        // Exit codes 0 and 1 are verdicts; another code makes the whole result 3, so runs ending
        // in 0, 1 and 3 print "1 of 3 held" and return 3.
        startFailed = startFailed || (run.exitCode != 0 && run.exitCode != 1);
    }
    std::printf("seeds: %d of %d held%s%s\n", held, int(runs.size()),
                failed.empty() ? "" : "; failed: ", failed.c_str());
    if (startFailed)
        return 3;
    return held == static_cast<int>(runs.size()) ? 0 : 1;
}
