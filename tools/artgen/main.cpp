// main.cpp -- artgen: turns the pixel-art text sources under art/ into the game's PNG pictures
//
//   artgen <art folder> <data folder>
//
// Every art/**/*.txt (except the palettes in art/palettes/) is read; each image in it becomes
// <data folder>/<path>.png. Mistakes are printed as "file:line: error: ..." and make the exit
// code 1, so the build stops and the log points at the line to fix.
#include "art_source.h"
#include "common/png_output.h"
#include "diagnostics.h"
#include "palette.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Each source goes through parsing, palette lookup, character check and output claim before its
// pictures are written, so a mistake found in those steps keeps all pictures of that source back
// while the other sources still go on. One PaletteLibrary, OutputOwners map, Totals and
// Diagnostics live for the whole run and are handed down by reference; this lets sources share
// palettes and lets a picture claimed by two sources be noticed. The error count in Diagnostics,
// not a return value, decides the exit code.
const char* PALETTE_FOLDER = "palettes";

// images counts the pictures that came out right, whether or not their file had to change; written
// counts only those whose bytes were new.
struct Totals
{
    int images = 0;
    int written = 0;
};

// The sources in a stable order, so messages and results never depend on the directory listing.
std::vector<fs::path> FindSources(const fs::path& artRoot)
{
    std::vector<fs::path> sources;
    fs::path palettes = artRoot / PALETTE_FOLDER;
    // A plain iterator loop, because a range-based for would hide the iterator that
    // disable_recursion_pending() has to be called on.
    for (auto it = fs::recursive_directory_iterator(artRoot); it != fs::recursive_directory_iterator(); ++it)
    {
        if (it->is_directory() && it->path() == palettes)
        {
            // Keeps the walk out of the folder; otherwise palette files would be parsed as art.
            // Only the folder directly under the art root matches, so a "palettes" folder deeper
            // down is searched like any other.
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && it->path().extension() == ".txt")
            sources.push_back(it->path());
    }
    // The order also decides which of two sources claiming the same output counts as its first
    // owner.
    std::sort(sources.begin(), sources.end());
    return sources;
}

// Palettes are loaded once per run; a missing or broken one is remembered as null.
class PaletteLibrary
{
public:
    explicit PaletteLibrary(const fs::path& artRoot) : mFolder(artRoot / PALETTE_FOLDER) {}

    // The library keeps ownership. The pointer stays good for the library's lifetime, since adding
    // map entries does not move the palettes held by unique_ptr.
    const Palette* Find(const std::string& name, Diagnostics& diagnostics)
    {
        auto found = mPalettes.find(name);
        // The entry may hold null: a palette that failed once is not read again, so its malformed
        // lines are reported once per run.
        if (found != mPalettes.end())
            return found->second.get();
        std::unique_ptr<Palette> palette;
        fs::path path = mFolder / (name + ".txt");
        // A missing file gives no message here; the null result makes ResolvePalettes report it at
        // the line in the art source.
        if (fs::is_regular_file(path))
        {
            palette = std::make_unique<Palette>();
            if (!palette->Load(path.string(), diagnostics))
                palette.reset();
        }
        return (mPalettes[name] = std::move(palette)).get();
    }

    std::string PathOf(const std::string& name) const { return (mFolder / (name + ".txt")).string(); }

private:
    fs::path mFolder;
    std::map<std::string, std::unique_ptr<Palette>> mPalettes;
};

// Checks every character of the image against its palette; reports each unknown one once per row.
bool CheckCharacters(const std::string& path, const ArtImage& image, const Palette& palette, Diagnostics& diagnostics)
{
    bool ok = true;
    for (size_t r = 0; r < image.rows.size(); ++r)
    {
        std::set<char> reported;
        const std::string& row = image.rows[r];
        for (size_t column = 0; column < row.size(); ++column)
        {
            char c = row[column];
            // A known character never enters the set. In a row "x?x?" where only '?' is unknown,
            // the first '?' is reported at column 2 and the second is passed over.
            if (palette.Has(c) || !reported.insert(c).second)
                continue;
            diagnostics.Error(path, image.rowLines[r],
                              "unknown palette character '" + std::string(1, c) + "' at column " +
                                  std::to_string(column + 1) + " (palette '" + image.palette + "')");
            ok = false;
        }
    }
    return ok;
}

// Needs at least one row, and characters that CheckCharacters has accepted. The result is four
// bytes per pixel, row by row from the top, so a 16 x 16 image takes 1024 bytes.
std::vector<uint8_t> ToRgba(const ArtImage& image, const Palette& palette)
{
    std::vector<uint8_t> rgba;
    rgba.reserve(image.rows.size() * image.rows[0].size() * 4);
    for (const std::string& row : image.rows)
        for (char c : row)
        {
            PaletteColour colour = palette.Get(c);
            rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, colour.a});
        }
    return rgba;
}

// Finds the palette of each image, reporting a missing one at the line that asked for it.
bool ResolvePalettes(const std::string& path, const ArtSource& source, PaletteLibrary& palettes,
                     std::vector<const Palette*>& out, Diagnostics& diagnostics)
{
    bool ok = true;
    std::set<std::string> reported;
    for (const ArtImage& image : source.GetImages())
    {
        const Palette* palette = palettes.Find(image.palette, diagnostics);
        // Null is pushed too, so that out keeps one entry per image and WriteImages can use the
        // image's index for both lists.
        out.push_back(palette);
        // The check stands before "&& ok" so that it still runs after an earlier image has failed.
        if (palette)
            ok = CheckCharacters(path, image, *palette, diagnostics) && ok;
        else
        {
            // Several images asking for the same bad palette give one message per source. A
            // paletteLine of 0 falls back to the line of the image itself.
            if (reported.insert(image.palette).second)
                diagnostics.Error(path, image.paletteLine ? image.paletteLine : image.line,
                                  "palette '" + image.palette + "' is missing or broken (" +
                                      palettes.PathOf(image.palette) + ")");
            ok = false;
        }
    }
    return ok;
}

// Output paths already taken in this run, with the place that took them.
using OutputOwners = std::map<std::string, std::string>;

// Claims stay in owners even when this source later writes nothing, so a clash with another source
// is reported in the same run.
bool ClaimOutputs(const std::string& path, const ArtSource& source, OutputOwners& owners, Diagnostics& diagnostics)
{
    bool ok = true;
    for (const ArtImage& image : source.GetImages())
    {
        std::string where = path + ":" + std::to_string(image.line);
        // emplace leaves an existing entry alone, so inserted.first points at the first owner,
        // whose place goes into the message.
        auto inserted = owners.emplace(image.output, where);
        if (!inserted.second)
        {
            diagnostics.Error(path, image.line,
                              "image '" + image.output + "' is already made at " + inserted.first->second);
            ok = false;
        }
    }
    return ok;
}

// Call only after ResolvePalettes has succeeded, because each palette pointer is dereferenced
// without a test. The first failure ends the source; pictures written before it stay on disk.
bool WriteImages(const std::string& path, const ArtSource& source, const std::vector<const Palette*>& palettes,
                 const fs::path& dataRoot, Totals& totals, Diagnostics& diagnostics)
{
    const std::vector<ArtImage>& images = source.GetImages();
    for (size_t i = 0; i < images.size(); ++i)
    {
        const ArtImage& image = images[i];
        std::vector<uint8_t> png;
        // The first row's length stands for all of them, so the pixel buffer fits this width only
        // when the rows are equally long.
        int width = static_cast<int>(image.rows[0].size());
        int height = static_cast<int>(image.rows.size());
        fs::path target = dataRoot / (image.output + ".png");
        // A failed encoding never reaches the disk, and shares its message with a failed write.
        WriteResult result = EncodePng(width, height, ToRgba(image, *palettes[i]), png)
                                 ? WriteIfChanged(target.string(), png)
                                 : WriteResult::FAILED;
        if (result == WriteResult::FAILED)
        {
            diagnostics.Error(path, image.line, "cannot write " + target.string());
            return false;
        }
        ++totals.images;
        if (result == WriteResult::WRITTEN)
            ++totals.written;
    }
    return true;
}

void ConvertSource(const fs::path& artRoot, const fs::path& file, const fs::path& dataRoot, PaletteLibrary& palettes,
                   OutputOwners& owners, Totals& totals, Diagnostics& diagnostics)
{
    std::string path = file.string();
    ArtSource source;
    // The second argument is the path below the art root with forward slashes on every platform.
    if (!source.Parse(path, file.lexically_relative(artRoot).generic_string(), diagnostics))
        return;
    std::vector<const Palette*> resolved;
    bool palettesOk = ResolvePalettes(path, source, palettes, resolved, diagnostics);
    // ClaimOutputs stands first in the condition so that it runs even when the palettes failed;
    // one run then reports both kinds of mistake.
    if (ClaimOutputs(path, source, owners, diagnostics) && palettesOk)
        WriteImages(path, source, resolved, dataRoot, totals, diagnostics);
}

}  // namespace

// Returns 2 for a wrong command line, 1 for any reported mistake and 0 when every source was
// converted.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: artgen <art folder> <data folder>\n");
        return 2;
    }
    fs::path artRoot = argv[1];
    fs::path dataRoot = argv[2];
    Diagnostics diagnostics;
    if (!fs::is_directory(artRoot))
    {
        diagnostics.Error(artRoot.string(), 0, "the art folder does not exist");
        return 1;
    }

    PaletteLibrary palettes(artRoot);
    OutputOwners owners;
    Totals totals;
    // ConvertSource returns nothing, so a bad source does not end the loop and the log covers the
    // mistakes of all sources.
    for (const fs::path& file : FindSources(artRoot))
        ConvertSource(artRoot, file, dataRoot, palettes, owners, totals, diagnostics);

    if (diagnostics.GetErrorCount() > 0)
    {
        fprintf(stderr, "artgen: %d error(s); fix the lines above\n", diagnostics.GetErrorCount());
        return 1;
    }
    printf("artgen: %d image(s), %d rewritten\n", totals.images, totals.written);
    return 0;
}
