// tile_def.cpp -- the collision class words of the tile set file
#include "game/tile_def.h"

namespace
{

// Indexed by the class value, so the table and the enum must stay in the same order.
const char* const COLLISION_NAMES[COLLISION_COUNT] = {
    "empty",       "wall", "floor",       "treasure", "hurt",  "key_door", "key",
    "double_jump", "cape", "speed_boots", "exit",     "climb", "mana",
};

}  // namespace

bool TileCollisionFromName(const std::string& name, TileCollision& collision)
{
    for (int i = 0; i < COLLISION_COUNT; i++)
    {
        if (name == COLLISION_NAMES[i])
        {
            collision = static_cast<TileCollision>(i);
            return true;
        }
    }
    return false;
}

const char* TileCollisionName(TileCollision collision)
{
    if (collision < 0 || collision >= COLLISION_COUNT)
        return "";
    return COLLISION_NAMES[collision];
}
