// tile_map.cpp -- reading level files and reading and writing cells
#include "game/tile_map.h"

#include "game/tile_set.h"
#include "utils/messages.h"
#include "utils/xml_file.h"

#include <cctype>
#include <cstdio>
#include <tinyxml.h>

namespace
{

// Reads a level file into layers of integers, each an index into a list of distinct id strings,
// and serves cell reads and writes on that grid. Create fixes the order: load the file or fall
// back to a blank map, then size the change log for whichever grid resulted. A read turns
// coordinates into a cell index, then into an id index, and from there into the id text or,
// through a per-layer cache, the tile set's tile. SetTile overwrites an id index and logs the cell
// once, until ClearChangedCells empties the log.
const std::string EMPTY_ID;

}  // namespace

namespace
{

void ReportLine(std::FILE* report, const std::string& path, const std::string& text)
{
    // Path and text are escaped together, since both can carry characters that come from outside
    // the program.
    std::fprintf(report, "TileMap::LoadFromXml: %s\n", EscapeControlCharacters(path + ": " + text).c_str());
    std::fflush(report);
}

}  // namespace

// A failed load is not signalled to the caller, who gets a usable map either way and owns the
// returned pointer.
TileMap* TileMap::Create(const std::string& path, const TileSet* tileSet, std::FILE* report)
{
    TileMap* map = new TileMap(tileSet);
    std::string why;
    if (!map->LoadFromXml(path, &why))
    {
        if (report)
            ReportLine(report, path, why + "; the level is left blank");
        // A load can fail halfway, with sizes and some layers already stored, so the blank map
        // replaces all of that.
        map->MakeBlank();
    }
    else if (report)
    {
        map->ReportUnknownIds(report, path);
    }
    // This comes after both branches because the log is sized from the final grid, which MakeBlank
    // may have changed.
    map->PrepareChangeLog();
    return map;
}

void TileMap::PrepareChangeLog()
{
    const size_t cellCount = static_cast<size_t>(mTileCountX) * static_cast<size_t>(mTileCountY);
    mChangedCells.clear();
    // A cell is listed at most once, so one slot per cell is enough: 880 for a 40 x 22 map.
    mChangedCells.reserve(cellCount);
    mCellChanged.assign(cellCount, 0);
}

void TileMap::ClearChangedCells()
{
    // Only the flags of listed cells are lowered, so the cost follows the number of changes. The
    // list has to stay intact until this loop is done.
    for (int cell : mChangedCells)
        mCellChanged[static_cast<size_t>(cell)] = 0;
    mChangedCells.clear();
}

TileMap::TileMap(const TileSet* tileSet) : mTileSet(tileSet), mTileCountX(0), mTileCountY(0) {}

TileMap::~TileMap() {}

int TileMap::InternId(const std::string& id)
{
    std::map<std::string, int>::const_iterator it = mIdIndex.find(id);
    if (it != mIdIndex.end())
        return it->second;
    // Indices follow the order of first appearance and stay valid while the map is in use, because
    // ids are only appended; MakeBlank alone starts over.
    int index = static_cast<int>(mIds.size());
    mIds.push_back(id);
    mIdIndex[id] = index;
    return index;
}

int TileMap::CellIndex(int layer, int x, int y) const
{
    if (layer < 0 || layer >= GetLayerCount())
        return -1;
    if (x < 0 || x >= mTileCountX || y < 0 || y >= mTileCountY)
        return -1;
    // Row by row: in a map 40 wide, cell (3, 2) is 3 + 2 * 40 = 83.
    int cell = x + y * mTileCountX;
    // A layer can have fewer entries than the grid. A file that gives only layer 1 leaves layer 0
    // present but empty.
    if (cell >= static_cast<int>(mLayers[layer].size()))
        return -1;
    return cell;
}

const std::string& TileMap::GetTileId(int layer, int x, int y) const
{
    int cell = CellIndex(layer, x, y);
    // The function returns a reference, so the miss case needs a string that outlives the call.
    if (cell < 0)
        return EMPTY_ID;
    return mIds[mLayers[layer][cell]];
}

const TileDef* TileMap::GetTile(int layer, int x, int y) const
{
    int cell = CellIndex(layer, x, y);
    if (cell < 0 || !mTileSet)
        return nullptr;
    return ResolveTile(layer, mLayers[layer][cell]);
}

// Tiles are only ever added to a tile set, never changed or removed, so a lookup stays right
// until the layer's tile count changes.
const TileDef* TileMap::ResolveTile(int layer, int idIndex) const
{
    // Callers must pass a layer and index already checked by CellIndex, and a map with a tile set.
    // The cache grows as layers are first read.
    if (static_cast<int>(mResolvedTiles.size()) <= layer)
    {
        mResolvedTiles.resize(layer + 1);
        // No real tile count equals -1, so the first read of a layer always fills its table.
        mResolvedTileCounts.resize(layer + 1, -1);
    }
    std::vector<const TileDef*>& tiles = mResolvedTiles[layer];
    const int tileCount = mTileSet->GetTileCount(layer);
    // The second test catches ids that SetTile interned after this layer's table was filled.
    if (tileCount != mResolvedTileCounts[layer] || idIndex >= static_cast<int>(tiles.size()))
    {
        tiles.resize(mIds.size());
        for (size_t i = 0; i < mIds.size(); i++)
            tiles[i] = mTileSet->FindTile(layer, mIds[i]);
        mResolvedTileCounts[layer] = tileCount;
    }
    return tiles[idIndex];
}

void TileMap::SetTile(int layer, int x, int y, const std::string& id)
{
    int cell = CellIndex(layer, x, y);
    // The id is checked before it is interned, so a refused id never enters mIds.
    if (cell < 0 || !mTileSet || !mTileSet->FindTile(layer, id))
        return;
    const int index = InternId(id);
    // Writing the id a cell already holds is not a change and is not logged.
    if (mLayers[layer][cell] == index)
        return;
    mLayers[layer][cell] = index;
    // The flag keeps a cell from being listed twice. A cell set to another id and back stays
    // listed, so a reader of the list must compare for itself.
    if (static_cast<size_t>(cell) < mCellChanged.size() && !mCellChanged[static_cast<size_t>(cell)])
    {
        mCellChanged[static_cast<size_t>(cell)] = 1;
        mChangedCells.push_back(cell);
    }
}

bool TileMap::LoadFromXml(const std::string& path, std::string* why)
{
    // TinyXML keeps what it parsed before an error, so a truncated file would otherwise pass as a
    // smaller level: a document with an error counts as one without a root element.
    TiXmlDocument document;
    const bool loaded = LoadXmlFile(document, path, why, MAX_LEVEL_FILE_BYTES);
    const TiXmlElement* root = loaded ? document.RootElement() : nullptr;
    if (!loaded)
        return false;
    *why = "not a level file (a \"tilemap\" element with tilecountx and tilecounty)";
    // The reason is stored before the checks it covers, so each plain return below already carries
    // its message.
    if (!root || root->ValueStr() != "tilemap")
        return false;
    if (root->QueryIntAttribute("tilecountx", &mTileCountX) != TIXML_SUCCESS)
        return false;
    if (root->QueryIntAttribute("tilecounty", &mTileCountY) != TIXML_SUCCESS)
        return false;
    // A negative size is a damaged file, not a level: refuse it before allocating.
    if (mTileCountX < 0 || mTileCountY < 0)
        return false;
    // The limits are inclusive: 40 x 22 passes, 41 x 22 is refused.
    if (mTileCountX > MAX_TILE_COUNT_X || mTileCountY > MAX_TILE_COUNT_Y)
    {
        *why = std::to_string(mTileCountX) + " x " + std::to_string(mTileCountY) + " cells is larger than the " +
               std::to_string(MAX_TILE_COUNT_X) + " x " + std::to_string(MAX_TILE_COUNT_Y) +
               " screen (levels are never scrolled)";
        return false;
    }
    *why = "a \"tiles\" element without a layer from 0 to " + std::to_string(MAX_LAYER);
    const size_t cellCount = static_cast<size_t>(mTileCountX) * static_cast<size_t>(mTileCountY);
    const int emptyIndex = InternId(EMPTY_ID);

    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (child->ValueStr() != "tiles")
            continue;
        int layer = 0;
        // A missing or non-integer layer attribute rejects the whole file, not just this element.
        if (child->QueryIntAttribute("layer", &layer) != TIXML_SUCCESS)
            return false;
        if (layer < 0 || layer > MAX_LAYER)
            return false;
        // Layer numbers may come in any order; numbers skipped so far become empty layers.
        if (layer >= GetLayerCount())
            mLayers.resize(layer + 1);

        // A second "tiles" element of a layer would only add entries that no cell read reaches,
        // so the layer stops growing once every cell has its id.
        std::vector<int>& ids = mLayers[layer];
        if (ids.size() >= cellCount)
            continue;
        ids.reserve(ids.size() + cellCount);
        const char* text = child->GetText();
        size_t taken = 0;
        int previous = -1;  // index of the id just read: rows are mostly runs of one id
        // An element without text gives a null pointer here, and its layer is then filled entirely
        // by the padding below.
        while (text && *text && taken < cellCount)
        {
            while (*text && isspace(static_cast<unsigned char>(*text)))
                text++;
            const char* start = text;
            while (*text && !isspace(static_cast<unsigned char>(*text)))
                text++;
            // White space after the last id leads here with nothing read; stopping keeps an empty
            // id from being stored.
            if (text == start)
                break;
            const size_t length = static_cast<size_t>(text - start);
            // The raw characters are compared first, so a run of one id builds no string and
            // searches no map. For "a a b", InternId is called twice.
            if (previous < 0 || mIds[previous].compare(0, std::string::npos, start, length) != 0)
                previous = InternId(std::string(start, text));
            ids.push_back(previous);
            taken++;
        }
        // A short list is padded to the full grid: 870 ids for 880 cells leave the last 10 empty.
        for (; taken < cellCount; taken++)
            ids.push_back(emptyIndex);
    }
    return true;
}

// The cells whose id the tile set does not have on the cell's layer (they draw as nothing): the
// first of them, in layer and row order, and how many there are.
void TileMap::ReportUnknownIds(std::FILE* report, const std::string& path) const
{
    int count = 0;
    std::string first;
    for (int layer = 0; layer < GetLayerCount() && mTileSet; layer++)
    {
        // The answers are kept per layer, because an id defined on one layer may be unknown on
        // another.
        std::vector<signed char> known(mIds.size(), -1);  // per id index: unknown 0, known 1
        const std::vector<int>& cells = mLayers[layer];
        for (size_t cell = 0; cell < cells.size(); cell++)
        {
            const int index = cells[cell];
            // The empty id counts as known, so padded cells are not reported.
            if (known[static_cast<size_t>(index)] < 0)
                known[static_cast<size_t>(index)] = mIds[index].empty() || mTileSet->FindTile(layer, mIds[index]);
            if (known[static_cast<size_t>(index)] || mTileCountX <= 0)
                continue;
            // Only the first unknown cell is described, the rest are just counted. Column and row
            // come back from the index: 83 in a map 40 wide is (3, 2).
            if (count++ == 0)
                first = "cell (" + std::to_string(cell % static_cast<size_t>(mTileCountX)) + ", " +
                        std::to_string(cell / static_cast<size_t>(mTileCountX)) + ") of layer " +
                        std::to_string(layer) + " has the id \"" + mIds[index].substr(0, 40) +
                        "\", which the tile set does not have there";
        }
    }
    // The first cell is already named, so five unknown cells read as "and 4 more".
    if (count > 1)
        first += " (and " + std::to_string(count - 1) + " more cells)";
    if (count > 0)
        ReportLine(report, path, first + "; they are left without a tile");
}

void TileMap::MakeBlank()
{
    mTileCountX = DEFAULT_TILE_COUNT_X;
    mTileCountY = DEFAULT_TILE_COUNT_Y;
    mLayers.clear();
    // Layers hold indices into mIds, and the lookup tables are ordered by those indices, so all of
    // them are emptied together before numbering restarts at 0.
    mIds.clear();
    mIdIndex.clear();
    mResolvedTiles.clear();
    mResolvedTileCounts.clear();
    const int layerCount = mTileSet ? mTileSet->GetLayerCount() : 0;
    mLayers.resize(layerCount);
    for (int layer = 0; layer < layerCount; layer++)
    {
        const TileDef* first = mTileSet->GetTileByIndex(layer, 0);
        // A layer without tiles in the tile set is filled with the empty id.
        int index = InternId(first ? first->id : EMPTY_ID);
        mLayers[layer].assign(static_cast<size_t>(DEFAULT_TILE_COUNT_X) * DEFAULT_TILE_COUNT_Y, index);
    }
}
