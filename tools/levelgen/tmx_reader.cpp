// tmx_reader.cpp -- decoding a Tiled map's layers into level cells
#include "tmx_reader.h"

#include "common/text_words.h"
#include "level_errors.h"
#include "utils/xml_file.h"

#include <tinyxml.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

namespace
{

// The index is the layer number: layer 0 fills Cell::tile and layer 1 fills Cell::marker.
const char* const LAYER_NAMES[2] = {"tiles", "markers"};
// Tiled keeps the flips and rotations of a cell in the top bits of its tile number.
const uint32_t FLIP_BITS = 0xf0000000u;

// A mistake in the map: where it is and what it is, reported once by ReadTmx.
struct MapError
{
    // 0 when no line of the file is to blame.
    int line = 0;
    std::string message;
};

// A missing attribute reads the same as an empty one; code that must tell them apart calls
// Attribute itself.
std::string Attr(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : "";
}

// Returns false in every case, so a check can record its mistake and leave in one statement.
// Nothing is printed here: the error travels up through the callers to ReadTmx.
bool Fail(MapError& error, const TiXmlElement* where, const std::string& message)
{
    error.line = where ? where->Row() : 0;
    error.message = message;
    return false;
}

// The bytes of base64 text (white space between them allowed); false for any other character.
bool DecodeBase64(const std::string& text, std::vector<uint8_t>& bytes)
{
    // Each character adds 6 bits at the low end, and a byte is taken once 8 are waiting. "TW" is
    // 19 and 22: 19 * 64 + 22 = 1238 with 12 bits, so 1238 >> 4 = 77 comes out and 4 bits wait.
    // Bits already used stay above and are cut off by the cast to a byte.
    uint32_t buffer = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text)
    {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == '=')
        {
            // After the first '=' only more '=' or white space may follow. Leftover bits, fewer
            // than 8, are dropped.
            padding = true;
            continue;
        }
        else if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        else
            return false;
        if (padding)
            return false;
        buffer = (buffer << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            bytes.push_back(static_cast<uint8_t>(buffer >> bits));
        }
    }
    return true;
}

// Inflates zlib data into at most limit bytes; false when it is no zlib data, is cut short, or
// holds more than limit bytes (tooLong tells which of the last).
bool Inflate(const std::vector<uint8_t>& in, size_t limit, std::vector<uint8_t>& out, bool& tooLong)
{
    tooLong = false;
    // The spare byte tells output that just fits from output that runs on. A 40 x 22 layer has a
    // limit of 3520 bytes and a buffer of 3521, so a good stream ends with room left.
    out.assign(limit + 1, 0);
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    // zlib declares its input pointer without const but does not write through it.
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // All input and all output space are given at once, so this single call must reach the end of
    // the stream; any other result is a failure.
    const int result = inflate(&stream, Z_FINISH);
    const size_t produced = out.size() - stream.avail_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
    {
        // A full buffer with the stream unfinished means too much data; room left over means the
        // data is damaged or cut short.
        tooLong = stream.avail_out == 0;
        return false;
    }
    out.resize(produced);
    return true;
}

// Tile numbers from little-endian 32-bit words.
void WordsOf(const std::vector<uint8_t>& bytes, std::vector<uint32_t>& gids)
{
    // Written as i + 3 < size because size() - 3 would wrap around for fewer than 3 bytes. The
    // bytes 1, 1, 0, 0 give 1 + 256 = 257.
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
        gids.push_back(static_cast<uint32_t>(bytes[i]) | static_cast<uint32_t>(bytes[i + 1]) << 8 |
                       static_cast<uint32_t>(bytes[i + 2]) << 16 | static_cast<uint32_t>(bytes[i + 3]) << 24);
    if (bytes.size() % 4)
        gids.push_back(0);  // a cut word: counted, so the size check names it
}

// The full 32-bit range is accepted, flip bits included, so that CellId can report a flipped tile
// by its place rather than as a bad number.
bool ParseGid(const std::string& text, uint32_t& gid)
{
    long long value = 0;
    if (!ParseWholeNumber(text, 0, 0xffffffffLL, value))
        return false;
    gid = static_cast<uint32_t>(value);
    return true;
}

bool DecodeCsv(const std::string& text, std::vector<uint32_t>& gids)
{
    size_t start = 0;
    while (start <= text.size())
    {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string token = TrimBlanks(text.substr(start, comma - start));
        uint32_t gid = 0;
        const bool last = comma == text.size();
        // A blank token at the very end, after at least one number, is a trailing comma and is
        // passed over: "1,2," gives two numbers. A blank token anywhere else goes to ParseGid like
        // any other.
        if (!(last && token.empty() && !gids.empty()))
        {
            if (!ParseGid(token, gid))
                return false;
            gids.push_back(gid);
        }
        // After the last token this passes text.size(), which ends the loop.
        start = comma + 1;
    }
    return true;
}

// The tile numbers of a layer's "data" element, in row order.
bool DecodeData(const TiXmlElement* data, size_t cells, std::vector<uint32_t>& gids, MapError& error)
{
    const std::string encoding = Attr(data, "encoding");
    const std::string compression = Attr(data, "compression");
    // GetText returns null for an element that does not begin with text, and a std::string cannot
    // be built from null.
    const std::string text = data->GetText() ? data->GetText() : "";
    if (encoding.empty())
    {
        if (!compression.empty())
            return Fail(error, data, "compressed data needs base64 encoding");
        for (const TiXmlElement* tile = data->FirstChildElement("tile"); tile; tile = tile->NextSiblingElement("tile"))
        {
            uint32_t gid = 0;
            const char* value = tile->Attribute("gid");
            // A "tile" element without a gid keeps the 0 set above, which is an empty cell.
            if (value && !ParseGid(value, gid))
                return Fail(error, tile, std::string("tile number \"") + value + "\" is no number");
            gids.push_back(gid);
        }
        return true;
    }
    if (encoding == "csv")
    {
        if (!compression.empty())
            return Fail(error, data, "compressed data needs base64 encoding");
        if (!DecodeCsv(text, gids))
            return Fail(error, data, "the CSV data holds something that is no tile number");
        return true;
    }
    if (encoding != "base64")
        return Fail(error, data, "encoding \"" + encoding + "\" is not read; save the map as CSV or base64");
    std::vector<uint8_t> bytes;
    if (!DecodeBase64(text, bytes))
        return Fail(error, data, "the base64 data holds a character that is no base64");
    if (compression == "zlib")
    {
        std::vector<uint8_t> inflated;
        bool tooLong = false;
        // Four bytes a cell is all a right layer can hold, so the memory used depends on the map's
        // checked size and not on what the compressed data expands to.
        if (!Inflate(bytes, cells * 4, inflated, tooLong))
            return Fail(error, data,
                        tooLong ? "the zlib data inflates to more tiles than the layer has cells"
                                : "the zlib data does not inflate");
        bytes.swap(inflated);
    }
    else if (!compression.empty())
    {
        return Fail(error, data, "compression \"" + compression + "\" is not read; save the map with zlib or none");
    }
    WordsOf(bytes, gids);
    return true;
}

// The first gid of each tile set of the map, and which of them is the game's.
struct TileSets
{
    // Kept in order of first gid, because a tile number belongs to the set with the highest first
    // gid not above it; CellId relies on that order.
    std::map<uint32_t, bool> firstGids;  // first gid -> is tavrin.tsx
};

bool ReadTileSets(const TiXmlElement* map, TileSets& sets, MapError& error)
{
    bool found = false;
    for (const TiXmlElement* set = map->FirstChildElement("tileset"); set; set = set->NextSiblingElement("tileset"))
    {
        int firstGid = 0;
        // Numbers start at 1 because 0 in the layer data marks an empty cell.
        if (set->QueryIntAttribute("firstgid", &firstGid) != TIXML_SUCCESS || firstGid < 1)
            return Fail(error, set, "a tile set without a firstgid of 1 or more");
        const std::string source = Attr(set, "source");
        // A tile set embedded in the map has no source and is known by its name. An external one
        // is known by its file name alone, so "../tiled/tavrin.tsx" and "tavrin.tsx" both match.
        const bool ours =
            source.empty() ? Attr(set, "name") == "tavrin" : std::filesystem::path(source).filename() == TSX_FILE_NAME;
        // Other tile sets are recorded as well; otherwise their numbers would seem to belong to
        // the game's set before them.
        sets.firstGids[static_cast<uint32_t>(firstGid)] = ours;
        found = found || ours;
    }
    if (!found)
        return Fail(error, map,
                    std::string("the map does not use the game's tile set ") + TSX_FILE_NAME +
                        " (the build makes it: build/data/tiled/" + TSX_FILE_NAME + ")");
    return true;
}

// The id of one cell of a layer from its tile number.
bool CellId(uint32_t gid, int layer, int x, int y, const TileSets& sets, const TiledTileSet& tileSet,
            const TiXmlElement* where, std::string& id, MapError& error)
{
    const std::string place = std::string("layer \"") + LAYER_NAMES[layer] + "\", column " + std::to_string(x + 1) +
                              ", row " + std::to_string(y + 1) + ": ";
    // Tested before the lookup, since the flip bits make the number huge: 0x80000005 is tile 5
    // flipped, and would otherwise be reported as an unknown tile.
    if (gid & FLIP_BITS)
        return Fail(error, where, place + "a flipped or rotated tile; levels have none");
    if (gid == 0)
    {
        id = "empty";
        return true;
    }
    // upper_bound finds the first set that starts above gid, so the owner is the one before it.
    // With the game's set at 1 and another at 129, gid 5 belongs to the first, at place 5 - 1 = 4,
    // and gid 130 to the second, which leaves tile null.
    std::map<uint32_t, bool>::const_iterator set = sets.firstGids.upper_bound(gid);
    const TiledTile* tile = nullptr;
    // When the result is begin(), the number lies below every set; the test comes first because
    // begin() must not be stepped back.
    if (set != sets.firstGids.begin() && (--set)->second)
        tile = tileSet.GetTile(static_cast<int>(gid - set->first));
    if (!tile)
        return Fail(error, where, place + "tile " + std::to_string(gid) + " is no tile of the game's tile set");
    // Places are numbered across both layers in one picture, so a marker can be painted on the
    // "tiles" layer in Tiled; it is refused here.
    if (tile->layer != layer)
        return Fail(error, where,
                    place + "\"" + tile->id + "\" belongs in the \"" + LAYER_NAMES[tile->layer] + "\" layer");
    id = tile->id;
    return true;
}

// Fills one field of every cell and leaves the other alone, so ReadMap calls it once for each
// layer. The grid must already have the map's size.
bool ReadLayer(const TiXmlElement* layerElement, int layer, const TileSets& sets, const TiledTileSet& tileSet,
               LevelGrid& grid, MapError& error)
{
    const int width = grid.GetWidth(), height = grid.GetHeight();
    // A missing size stays 0 and fails the comparison below, as the map is at least 1 x 1.
    int layerWidth = 0, layerHeight = 0;
    layerElement->QueryIntAttribute("width", &layerWidth);
    layerElement->QueryIntAttribute("height", &layerHeight);
    const std::string name = std::string("layer \"") + LAYER_NAMES[layer] + "\"";
    if (layerWidth != width || layerHeight != height)
        return Fail(error, layerElement,
                    name + " is " + std::to_string(layerWidth) + " x " + std::to_string(layerHeight) +
                        " cells, the map " + std::to_string(width) + " x " + std::to_string(height));
    const TiXmlElement* data = layerElement->FirstChildElement("data");
    if (!data)
        return Fail(error, layerElement, name + " has no data");
    if (data->FirstChildElement("chunk"))
        return Fail(error, data, name + " is made of chunks (an infinite map); a level is a map of fixed size");
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint32_t> gids;
    if (!DecodeData(data, cells, gids, error))
    {
        // DecodeData does not know which layer it reads, so the name is added here; the line it
        // recorded stays.
        error.message = name + ": " + error.message;
        return false;
    }
    // The loop below indexes gids by cell, so the count must match exactly first. This check also
    // catches CSV, "tile" elements and plain base64, which are decoded without a limit.
    if (gids.size() != cells)
        return Fail(error, data,
                    name + " holds " + std::to_string(gids.size()) + " tiles; the map's " + std::to_string(width) +
                        " x " + std::to_string(height) + " cells need " + std::to_string(cells));
    for (size_t i = 0; i < cells; i++)
    {
        // Cells run row by row: at width 40, i = 85 is row 2, column 5, both counted from 0.
        Cell& cell = grid.rows[i / static_cast<size_t>(width)][i % static_cast<size_t>(width)];
        if (!CellId(gids[i], layer, static_cast<int>(i) % width, static_cast<int>(i) / width, sets, tileSet, data,
                    layer == 0 ? cell.tile : cell.marker, error))
            return false;
    }
    return true;
}

// The first property named "comment" counts. Its text is in the value attribute or, as Tiled
// writes text of several lines, inside the element.
std::string CommentProperty(const TiXmlElement* map)
{
    const TiXmlElement* properties = map->FirstChildElement("properties");
    for (const TiXmlElement* p = properties ? properties->FirstChildElement("property") : nullptr; p;
         p = p->NextSiblingElement("property"))
        if (Attr(p, "name") == "comment")
            return p->Attribute("value") ? Attr(p, "value") : (p->GetText() ? p->GetText() : "");
    return "";
}

bool CheckMap(const TiXmlElement* map, MapError& error)
{
    if (Attr(map, "orientation") != "orthogonal")
        return Fail(error, map, "orientation is \"" + Attr(map, "orientation") + "\"; a level is an orthogonal map");
    // Zeros stand in for missing attributes, so a map without a tile size fails the 8 x 8 test.
    int tileWidth = 0, tileHeight = 0, width = 0, height = 0;
    map->QueryIntAttribute("tilewidth", &tileWidth);
    map->QueryIntAttribute("tileheight", &tileHeight);
    if (tileWidth != TILE_PIXELS || tileHeight != TILE_PIXELS)
        return Fail(error, map,
                    "tiles are " + std::to_string(tileWidth) + " x " + std::to_string(tileHeight) +
                        " pixels; a level's are 8 x 8");
    if (Attr(map, "infinite") == "1")
        return Fail(error, map, "an infinite map; a level is a map of fixed size");
    if (map->QueryIntAttribute("width", &width) != TIXML_SUCCESS ||
        map->QueryIntAttribute("height", &height) != TIXML_SUCCESS || width < 1 || height < 1)
        return Fail(error, map, "the map has no size");
    // Must pass before ReadMap sizes the grid, so a map that claims a huge size is refused before
    // memory is set aside for it.
    if (width > MAX_LEVEL_COLUMNS || height > MAX_LEVEL_ROWS)
        return Fail(error, map,
                    "the map is " + std::to_string(width) + " x " + std::to_string(height) +
                        " cells: a level is at most " + LEVEL_LIMIT_TEXT);
    return true;
}

bool ReadMap(const TiXmlElement* map, const TiledTileSet& tileSet, LevelGrid& grid, MapError& error)
{
    if (!CheckMap(map, error))
        return false;
    TileSets sets;
    if (!ReadTileSets(map, sets, error))
        return false;
    // CheckMap has proved both attributes present and within the limits, so they are read again
    // without a test.
    int width = 0, height = 0;
    map->QueryIntAttribute("width", &width);
    map->QueryIntAttribute("height", &height);
    grid.comment = CommentProperty(map);
    grid.rows.assign(static_cast<size_t>(height), std::vector<Cell>(static_cast<size_t>(width)));
    // The layers are gathered first and read afterwards by number, so their order in the file does
    // not matter, and a missing or repeated one is reported before any cell is decoded.
    const TiXmlElement* layers[2] = {nullptr, nullptr};
    for (const TiXmlElement* child = map->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        // Refused rather than skipped, because only direct children are looked at and a layer
        // inside the group would go unseen.
        if (child->ValueStr() == "group")
            return Fail(error, child, "a layer group; keep the layers \"tiles\" and \"markers\" at the top");
        if (child->ValueStr() != "layer")
            continue;  // object and image layers are notes for the designer
        const std::string name = Attr(child, "name");
        const int layer = name == LAYER_NAMES[0] ? 0 : name == LAYER_NAMES[1] ? 1 : -1;
        if (layer < 0)
            return Fail(error, child,
                        "tile layer \"" + name + "\"; a level has the tile layers \"tiles\" and \"markers\" only");
        if (layers[layer])
            return Fail(error, child, "a second tile layer named \"" + name + "\"");
        layers[layer] = child;
    }
    for (int layer = 0; layer < 2; layer++)
        if (!layers[layer])
            return Fail(error, map, std::string("no tile layer named \"") + LAYER_NAMES[layer] + "\"");
    for (int layer = 0; layer < 2; layer++)
        if (!ReadLayer(layers[layer], layer, sets, tileSet, grid, error))
            return false;
    return true;
}

}  // namespace

// Each failed map gives one error line, for the first mistake found. After false the grid may be
// partly filled and is not to be used.
bool ReadTmx(const std::string& path, const TiledTileSet& tileSet, LevelGrid& grid)
{
    TiXmlDocument document;
    std::string why;
    const bool parsed = LoadXmlFile(document, path, &why);
    const TiXmlElement* map = parsed ? document.RootElement() : nullptr;
    MapError error;
    grid = LevelGrid();
    if (!map || map->ValueStr() != "map")
    {
        // The reader's own reason (cannot open, too large, nested too deep, not well-formed) when it
        // refused the file; only a file it read without complaint is judged as a map.
        Fail(error, nullptr,
             !parsed && !why.empty() ? "cannot read the file: " + why
             : document.Error()      ? std::string("not well-formed XML: ") + document.ErrorDesc()
                                     : "not a Tiled map (no \"map\" element)");
        // Set after Fail, which puts 0 there when it is given no element; the parser's own row is
        // used when it has one.
        error.line = document.Error() ? document.ErrorRow() : 0;
    }
    else if (ReadMap(map, tileSet, grid, error))
    {
        return true;
    }
    Error(path, error.line, error.message);
    return false;
}
