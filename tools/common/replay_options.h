// replay_options.h -- how a run is set up and what it writes besides its report
#pragma once

#include <string>
#include <vector>

struct ReplayOptions
{
    static constexpr int MAX_SCALE = 8;  // pictures up to 2560 x 1408

    std::string root;            // the game folder, holding data/
    std::string home;            // save folder's home; empty: a temporary one
    std::vector<int> pngFrames;  // frames to write as PNG, ascending
    int pngEvery = 0;            // also every this many frames; 0: none
    std::string pngLast;         // the run's last frame as this PNG; empty: none
    int pngScale = 1;            // PNGs this many times the virtual screen's size
    std::string outDir = ".";    // where the numbered PNGs go
    std::string gifPath;         // an animated GIF of the run; empty: none
    int gifEvery = 1;            // every this many frames in the GIF
    int gifScale = 1;            // the GIF this many times the virtual screen's size
    std::string traceFile;       // per-frame player trace; empty: none
    bool realtime = false;       // paced like the game, to be watched

    bool WantsPictures() const { return !pngFrames.empty() || pngEvery > 0 || !pngLast.empty() || !gifPath.empty(); }
    bool WantsPicture(int frame) const;  // a numbered PNG of this frame
    bool WantsGifFrame(int frame) const;
};
