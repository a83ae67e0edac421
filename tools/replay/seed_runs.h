// seed_runs.h -- one script replayed on many seeds, each seed in a process of its own, a few at a
// time, with one verdict line per seed
#pragma once

#include <string>
#include <vector>

// Reads "1-16", "3" or "1,4,9-12" into ascending distinct seeds; false when it is none of these
// or names more than MAX_SEEDS seeds.
bool ParseSeedList(const std::string& text, std::vector<unsigned>& seeds);

struct SeedRunsSetup
{
    static const int MAX_SEEDS = 4096;

    std::string program;            // this replay program
    std::vector<std::string> args;  // the options every run gets (the script path last)
    std::vector<unsigned> seeds;
    std::string seedsText;  // as given, for the report's first line
    int jobs = 1;           // runs at once
};

// Runs `program --quiet --seed N args...` for every seed, jobs at a time, and prints per seed
// "seed N: held" or "seed N: FAILED" with the run's own lines indented beneath, then
// "seeds: H of T held" and the failing seeds. Exit code: 0 every seed held, 1 some did not,
// 3 a run could not start (that run's output says why).
int RunSeeds(const SeedRunsSetup& setup, const std::string& scriptPath);
