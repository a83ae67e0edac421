// tmx_writer.cpp -- writing a Tiled map
#include "tmx_writer.h"

#include "level_errors.h"
#include "level_xml.h"

#include <sstream>

namespace
{

// Builds the map's text in memory: the header with comment and tile set, then both layers as CSV,
// with FindSlot turning each cell's id into a place. The text goes to tmx only at the very end, so
// after a mistake the caller's string is unchanged. The layer names are the ones ReadTmx looks
// for.
const char* const LAYER_NAMES[2] = {"tiles", "markers"};

}  // namespace

bool BuildTmx(const LevelGrid& grid, const TiledTileSet& tileSet, const std::string& tsxSource, const std::string& file,
              std::string& tmx)
{
    const int width = grid.GetWidth(), height = grid.GetHeight();
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\""
        << width << "\" height=\"" << height << "\" tilewidth=\"8\" tileheight=\"8\" infinite=\"0\" nextlayerid=\"3\" "
        << "nextobjectid=\"1\">\n"
        << " <properties>\n  <property name=\"comment\" value=\"" << XmlAttribute(grid.comment)
        << "\"/>\n </properties>\n"
        << " <tileset firstgid=\"1\" source=\"" << XmlAttribute(tsxSource) << "\"/>\n";
    for (int layer = 0; layer < 2; layer++)
    {
        out << " <layer id=\"" << layer + 1 << "\" name=\"" << LAYER_NAMES[layer] << "\" width=\"" << width
            << "\" height=\"" << height << "\">\n  <data encoding=\"csv\">\n";
        for (int y = 0; y < height; y++)
        {
            for (int x = 0; x < width; x++)
            {
                const Cell& cell = grid.rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
                const std::string& id = layer == 0 ? cell.tile : cell.marker;
                // "empty" is sorted out before the lookup, because FindSlot's -1 would otherwise
                // mean both a cell without a tile and an unknown id.
                const int slot = id == "empty" ? -1 : tileSet.FindSlot(layer, id);
                if (id != "empty" && slot < 0)
                {
                    Error(file, 0,
                          "column " + std::to_string(x + 1) + ", row " + std::to_string(y + 1) + " of layer " +
                              std::to_string(layer) + ": \"" + id + "\" is no tile of that layer");
                    return false;
                }
                // The tile set starts at gid 1 and 0 means no tile, so place 0 is written as 1 and
                // place 128 as 129. Commas also end the rows, except after the layer's last cell.
                out << (slot < 0 ? 0 : slot + 1) << (x + 1 < width || y + 1 < height ? "," : "");
            }
            out << "\n";
        }
        out << "</data>\n </layer>\n";
    }
    out << "</map>\n";
    tmx = out.str();
    return true;
}
