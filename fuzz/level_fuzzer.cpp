// level_fuzzer.cpp -- the level file reader on arbitrary files, then cell reads and writes on what it built
#include "fuzz_support.h"

#include "game/tile_map.h"
#include "game/tile_set.h"

#include <memory>

namespace
{

// The ids the level code looks for, on the two layers it uses; no pictures, so no window needed.
TileSet* MakeTileSet()
{
    static const struct
    {
        const char* id;
        int layer;
        TileCollision collision;
    } TILES[] = {
        {"empty", 0, COLLISION_EMPTY},       {"white_wall", 0, COLLISION_WALL}, {"floor", 0, COLLISION_FLOOR},
        {"treasure", 0, COLLISION_TREASURE}, {"key", 0, COLLISION_KEY},         {"exit", 0, COLLISION_EXIT},
        {"empty", 1, COLLISION_EMPTY},       {"start", 1, COLLISION_EMPTY},     {"fake", 1, COLLISION_EMPTY},
        {"slime_left", 1, COLLISION_EMPTY},  {"knight", 1, COLLISION_EMPTY},
    };
    TileSet* tileSet = new TileSet();
    for (const auto& t : TILES)
        tileSet->AddTile(TileDef{t.id, t.layer, nullptr, t.collision});
    return tileSet;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::unique_ptr<TileSet> tileSet(MakeTileSet());
    const std::string path = WriteInput("level.xml", data, size);
    std::unique_ptr<TileMap> map(TileMap::Create(path, tileSet.get()));
    if (!map)
        __builtin_trap();  // a level file never leaves the game without a map
    const int sizeX = map->GetTileCountX();
    const int sizeY = map->GetTileCountY();
    // Corners, the cells just outside them, and a write into each, on every layer and one beyond.
    const int xs[] = {-1, 0, sizeX / 2, sizeX - 1, sizeX};
    const int ys[] = {-1, 0, sizeY / 2, sizeY - 1, sizeY};
    for (int layer = -1; layer <= map->GetLayerCount(); layer++)
    {
        for (int x : xs)
        {
            for (int y : ys)
            {
                const TileDef* before = map->GetTile(layer, x, y);
                if (before && before->id != map->GetTileId(layer, x, y))
                    __builtin_trap();
                map->SetTile(layer, x, y, "start");
                map->SetTile(layer, x, y, "white_wall");
                const TileDef* after = map->GetTile(layer, x, y);
                // Only ids of the cell's own layer are ever taken.
                if (after && after->layer != layer)
                    __builtin_trap();
            }
        }
    }
    return 0;
}
