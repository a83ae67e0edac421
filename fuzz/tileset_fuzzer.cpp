// tileset_fuzzer.cpp -- the tile set reader on arbitrary files, and the blank map built from what it read
#include "fuzz_support.h"

#include "game/tile_map.h"
#include "game/tile_set.h"

#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EnterProgramFolder();
    OpenWindow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CountInputForWindow();
    const std::string path = WriteInput("tileset.xml", data, size);
    std::unique_ptr<TileSet> tileSet(TileSet::Create(path));
    if (!tileSet)
        return 0;
    // Every definition must be found again by its own layer and id.
    for (int layer = 0; layer < tileSet->GetLayerCount(); layer++)
    {
        for (int index = 0; index < tileSet->GetTileCount(layer); index++)
        {
            const TileDef* tile = tileSet->GetTileByIndex(layer, index);
            if (!tile || tileSet->FindTile(layer, tile->id) != tile || tile->layer != layer)
                __builtin_trap();
        }
    }
    // A level that does not exist gives the blank map, one layer per tile set layer.
    std::unique_ptr<TileMap> map(TileMap::Create(FuzzFolder() + "/no_level.xml", tileSet.get()));
    if (map->GetLayerCount() != tileSet->GetLayerCount())
        __builtin_trap();
    for (int layer = 0; layer < map->GetLayerCount(); layer++)
        if (map->GetTile(layer, 39, 21) != tileSet->GetTileByIndex(layer, 0))
            __builtin_trap();
    return 0;
}
