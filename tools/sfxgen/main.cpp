// main.cpp -- sfxgen: synthesises the game's sound effects from the .sfx text files under sfx/
//
//   sfxgen <sfx folder> <output folder>
//
// Every <sfx folder>/<name>.sfx becomes <output folder>/<name>.wav (16-bit PCM, 44100 Hz).
// Mistakes, and sounds whose layers would clip, are printed as "file:line: error: ..." and make
// the exit code 1.
#include "sfx_parser.h"
#include "synth.h"
#include "wav_output.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace
{

std::vector<fs::path> FindSources(const fs::path& folder)
{
    std::vector<fs::path> sources;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".sfx")
            sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    return sources;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: sfxgen <sfx folder> <output folder>\n");
        return 2;
    }
    fs::path sourceRoot = argv[1];
    fs::path outputRoot = argv[2];
    if (!fs::is_directory(sourceRoot))
    {
        fprintf(stderr, "%s: error: the sfx folder does not exist\n", sourceRoot.c_str());
        return 1;
    }

    int errors = 0, sounds = 0, written = 0;
    for (const fs::path& source : FindSources(sourceRoot))
    {
        SoundDesc desc;
        if (!ParseSfxFile(source.string(), desc))
        {
            ++errors;
            continue;
        }
        std::vector<float> mix = Synthesize(desc);
        float peak = PeakOf(mix);
        if (peak > 1.0f)
        {
            fprintf(stderr, "%s: error: the layers add up to %.2f of full scale and would clip; lower their volumes\n",
                    source.c_str(), peak);
            ++errors;
            continue;
        }
        fs::path target = outputRoot / source.stem().concat(".wav");
        WriteResult result = WriteIfChanged(target.string(), EncodeWav(ToPcm16(mix), desc.channels, SAMPLE_RATE));
        if (result == WriteResult::FAILED)
        {
            fprintf(stderr, "%s: error: cannot write %s\n", source.c_str(), target.c_str());
            ++errors;
            continue;
        }
        ++sounds;
        written += result == WriteResult::WRITTEN;
    }
    if (errors > 0)
    {
        fprintf(stderr, "sfxgen: %d file(s) with errors; fix the lines above\n", errors);
        return 1;
    }
    printf("sfxgen: %d sound(s), %d rewritten\n", sounds, written);
    return 0;
}
