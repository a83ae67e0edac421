// tile_set.cpp -- reading and looking up the tile catalogue
#include "game/tile_set.h"

#include "rendering/image_cache.h"
#include "rendering/render_sys.h"
#include "utils/xml_file.h"

#include <tinyxml.h>

// Builds a catalogue of tiles that is either complete or not there at all: Create deletes a
// half-filled set and returns null as soon as LoadFromXml refuses anything. Each accepted element
// passes through AddTile, which stores one heap copy and enters its pointer both in the ordered
// list and in the id map of its layer. The lookups check the layer first and then read one of
// these two containers.
TileSet* TileSet::Create(const std::string& path)
{
    TileSet* tileSet = new TileSet();
    if (!tileSet->LoadFromXml(path))
    {
        delete tileSet;
        return nullptr;
    }
    return tileSet;
}

TileSet::TileSet() {}

TileSet::~TileSet()
{
    // mTiles alone owns the copies; mTileLookup holds the same pointers, so deleting through it as
    // well would free them twice. The images are left alone.
    for (size_t layer = 0; layer < mTiles.size(); layer++)
    {
        for (size_t i = 0; i < mTiles[layer].size(); i++)
            delete mTiles[layer][i];
    }
}

const TileDef* TileSet::FindTile(int layer, const std::string& id) const
{
    if (layer < 0 || layer >= GetLayerCount())
        return nullptr;
    std::map<std::string, TileDef*>::const_iterator it = mTileLookup[layer].find(id);
    return it == mTileLookup[layer].end() ? nullptr : it->second;
}

const TileDef* TileSet::GetTileByIndex(int layer, int index) const
{
    if (layer < 0 || layer >= GetLayerCount())
        return nullptr;
    if (index < 0 || index >= static_cast<int>(mTiles[layer].size()))
        return nullptr;
    return mTiles[layer][index];
}

int TileSet::GetLayerCount() const { return static_cast<int>(mTiles.size()); }

int TileSet::GetTileCount(int layer) const
{
    if (layer < 0 || layer >= GetLayerCount())
        return 0;
    return static_cast<int>(mTiles[layer].size());
}

bool TileSet::AddTile(const TileDef& tile)
{
    if (tile.layer < 0 || tile.layer > MAX_LAYER)
        return false;
    // FindTile also gives null for a layer that does not exist yet, so the first tile of a new
    // layer gets through. The same id may appear on different layers.
    if (FindTile(tile.layer, tile.id))
        return false;
    // Both containers grow together, as the lookups check only the size of mTiles. A tile on layer
    // 3 in an empty set makes four layers, with 0 to 2 left empty.
    if (tile.layer >= GetLayerCount())
    {
        mTiles.resize(tile.layer + 1);
        mTileLookup.resize(tile.layer + 1);
    }
    // Allocated singly, so pointers already handed out stay valid when the vectors grow.
    TileDef* copy = new TileDef(tile);
    mTiles[tile.layer].push_back(copy);
    mTileLookup[tile.layer][tile.id] = copy;
    return true;
}

bool TileSet::LoadFromXml(const std::string& path)
{
    // TinyXML keeps what it parsed before an error, so a truncated file would otherwise pass as a
    // shorter tile set: a document with an error counts as one without a root element.
    TiXmlDocument document;
    const bool loaded = LoadXmlFile(document, path);
    const TiXmlElement* root = loaded ? document.RootElement() : nullptr;
    if (!root || root->ValueStr() != "tileset")
        return false;

    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (child->ValueStr() != "tile")
            return false;
        TileDef tile;
        if (child->QueryIntAttribute("layer", &tile.layer) != TIXML_SUCCESS)
            return false;
        const char* id = child->Attribute("id");
        const char* image = child->Attribute("image");
        if (!id || !image)
            return false;
        tile.id = id;
        // A picture that fails to load stays null: such a tile is simply never drawn.
        tile.image = RenderSys::Get()->GetImageCache()->GetImage(image);
        tile.collision = COLLISION_EMPTY;
        const char* collision = child->Attribute("collision");
        if (collision && !TileCollisionFromName(collision, tile.collision))
            return false;
        // An id repeated within a layer, or a layer out of range, rejects the whole file.
        if (!AddTile(tile))
            return false;
    }
    return true;
}
