// levelgen -- turns the level sources (character maps *.map, Tiled maps *.tmx) into the level files the
// game reads, makes the game's tile set for Tiled, and turns a level file into a Tiled map
//
// Usage: levelgen <data folder>
//          every <data>/levels/**/<name>.map or <name>.tmx becomes <name>.xml beside it, and
//          <data>/tileset.xml becomes the Tiled tile set <data>/tiled/tavrin.tsx (with tavrin.png)
//        levelgen --level <in.map|in.tmx> <out.xml> [--data <data folder>]
//        levelgen --to-tmx <level.xml> <out.tmx> [--data <data folder>] [--tileset <tavrin.tsx>]
//          without --tileset, the tile set (tavrin.tsx, tavrin.png) is written beside the map, so
//          the map keeps its tiles wherever the folder is moved or shipped
//        levelgen --tiled-kit <folder> [--data <data folder>]
//          writes tavrin.tsx and tavrin.png into the folder, to start new Tiled maps there
// The data folder defaults to the one beside levelgen (build/data). The characters of a map are
// looked up in the shared legend <data>/levels/legend.txt and in the map's own legend lines.
// A mistake stops with file:line and leaves no output file.
#include "backdrops.h"
#include "char_map.h"
#include "common/file_output.h"
#include "level_errors.h"
#include "level_xml.h"
#include "tiled_tile_set.h"
#include "tmx_reader.h"
#include "tmx_writer.h"
#include "utils/paths.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

const char* const USAGE =
    "usage: levelgen <data folder>\n"
    "       levelgen --level <in.map|in.tmx> <out.xml> [--data <data folder>]\n"
    "       levelgen --to-tmx <level.xml> <out.tmx> [--data <data folder>] [--tileset <tavrin.tsx>]\n"
    "       levelgen --tiled-kit <folder> [--data <data folder>]\n";

// Replaces the file with the text; a failed write is an error.
bool WriteText(const std::string& path, const std::string& text)
{
    if (WriteIfChanged(path, std::vector<uint8_t>(text.begin(), text.end())) != WriteResult::FAILED)
        return true;
    Error(path, 0, "cannot write the file");
    return false;
}

// Whatever was left at path from an earlier run goes, so that no output outlives a broken source.
void RemoveStale(const std::string& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

// Reads one level source by its extension.
bool ReadSource(const std::string& path, const std::string& dataFolder, const TiledTileSet* tileSet, LevelGrid& grid)
{
    if (fs::path(path).extension() == ".tmx")
    {
        if (!tileSet)
        {
            Error(path, 0, "a Tiled map needs the tile set " + dataFolder + "/tileset.xml");
            return false;
        }
        return ReadTmx(path, *tileSet, grid);
    }
    return ReadCharMap(path, ReadSharedLegend(dataFolder + "/levels/legend.txt"), grid);
}

bool ConvertSource(const std::string& in, const std::string& out, const std::string& dataFolder,
                   const TiledTileSet* tileSet)
{
    LevelGrid grid;
    if (!ReadSource(in, dataFolder, tileSet, grid))
    {
        RemoveStale(out);
        return false;
    }
    if (tileSet)
        FillBackdrops(grid, *tileSet);
    return WriteText(out, BuildLevelXml(grid));
}

// The build's run over a whole data folder.
int ConvertDataFolder(const std::string& dataFolder)
{
    TiledTileSet tileSet;
    const bool haveTileSet = fs::is_regular_file(dataFolder + "/tileset.xml");
    if (haveTileSet && tileSet.Load(dataFolder) && ComposeBackdropTiles(tileSet, dataFolder))
        tileSet.WriteTsx(dataFolder);
    const fs::path levels = fs::path(dataFolder) / "levels";
    if (!fs::is_directory(levels))
        return GetErrorCount() ? 1 : 0;
    std::vector<fs::path> sources;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(levels))
        if (e.is_regular_file() && (e.path().extension() == ".map" || e.path().extension() == ".tmx"))
            sources.push_back(e.path());
    std::sort(sources.begin(), sources.end());
    for (size_t i = 0; i < sources.size(); i++)
    {
        fs::path out = sources[i];
        out.replace_extension(".xml");
        if (i + 1 < sources.size() && fs::path(sources[i + 1]).replace_extension(".xml") == out)
        {
            Error(sources[i + 1].string(), 0,
                  "a second source for " + out.filename().string() + " beside " + sources[i].filename().string() +
                      "; keep one");
            RemoveStale(out.string());
            i++;
            continue;
        }
        ConvertSource(sources[i].string(), out.string(), dataFolder, haveTileSet ? &tileSet : nullptr);
    }
    return GetErrorCount() ? 1 : 0;
}

int ExportTmx(const std::string& level, const std::string& out, const std::string& dataFolder, std::string tsx)
{
    TiledTileSet tileSet;
    LevelGrid grid;
    std::string tmx;
    const fs::path outFolder = fs::absolute(out).parent_path();
    // A path into the build would break once the map is moved: by default the tile set goes
    // beside the map, which then names it by its bare file name.
    const bool kitBeside = tsx.empty();
    if (kitBeside)
        tsx = (outFolder / TSX_FILE_NAME).string();
    const std::string source = fs::relative(fs::absolute(tsx), outFolder).generic_string();
    if (!tileSet.Load(dataFolder) || !ReadLevelXml(level, grid) || !BuildTmx(grid, tileSet, source, level, tmx) ||
        (kitBeside && !tileSet.WriteTsxTo(outFolder.string(), dataFolder)))
    {
        RemoveStale(out);
        return 1;
    }
    return WriteText(out, tmx) ? 0 : 1;
}

int WriteTiledKit(const std::string& folder, const std::string& dataFolder)
{
    TiledTileSet tileSet;
    std::error_code error;
    fs::create_directories(folder, error);
    return tileSet.Load(dataFolder) && tileSet.WriteTsxTo(folder, dataFolder) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0][0] != '-')
        return ConvertDataFolder(args[0]);
    const bool kit = !args.empty() && args[0] == "--tiled-kit";
    if (args.size() < (kit ? 2u : 3u) || (args[0] != "--level" && args[0] != "--to-tmx" && !kit))
    {
        std::fprintf(stderr, "%s", USAGE);
        return 2;
    }
    std::string dataFolder = DirectoryOf(GetProgramPath(argv[0])) + "/data";
    std::string tsx;
    for (size_t i = kit ? 2 : 3; i < args.size(); i += 2)
    {
        if (i + 1 >= args.size() || (args[i] != "--data" && (args[i] != "--tileset" || args[0] != "--to-tmx")))
        {
            std::fprintf(stderr, "%s", USAGE);
            return 2;
        }
        (args[i] == "--data" ? dataFolder : tsx) = args[i + 1];
    }
    if (args[0] == "--to-tmx")
        return ExportTmx(args[1], args[2], dataFolder, tsx);
    if (kit)
        return WriteTiledKit(args[1], dataFolder);
    const std::string extension = fs::path(args[1]).extension().string();
    if (extension != ".map" && extension != ".tmx")
    {
        std::fprintf(stderr, "levelgen: %s: a level source is a .map or a .tmx file\n", args[1].c_str());
        return 2;
    }
    // A Tiled map cannot be read without the tile set; a character map uses it, when it is there,
    // to show the backdrop around objects.
    TiledTileSet tileSet;
    const bool needTileSet = extension == ".tmx";
    const bool haveTileSet = needTileSet || fs::is_regular_file(dataFolder + "/tileset.xml");
    if (haveTileSet && !tileSet.Load(dataFolder))
        return 1;
    return ConvertSource(args[1], args[2], dataFolder, haveTileSet ? &tileSet : nullptr) ? 0 : 1;
}
