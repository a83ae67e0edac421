// replay_options.h -- how a run is set up and what it writes besides its report
#pragma once

#include <string>
#include <vector>

struct ReplayOptions
{
    std::string root;              // the game folder, holding data/
    std::string home;              // save folder's home; empty: a temporary one
    std::vector<int> pngFrames;    // frames to write as PNG, ascending
    int pngEvery = 0;              // also every this many frames; 0: none
    std::string outDir = ".";      // where the PNGs go
    std::string traceFile;         // per-frame player trace; empty: none
    bool realtime = false;         // paced like the game, to be watched

    bool WantsPictures() const { return !pngFrames.empty() || pngEvery > 0; }
    bool WantsPicture(int frame) const;
};
