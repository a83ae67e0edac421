// tile_def.h -- one tile of the tile set: its id, layer, picture and collision class
#pragma once

#include <string>

class Image;

// Size of a level cell in pixels.
const int TILE_SIZE = 8;

// The two layers a level uses: drawn terrain and pickups, and the never-drawn markers
// (spawn points, fake-wall marks, switch and event markers).
const int LAYER_TILES = 0;
const int LAYER_MARKERS = 1;

// Highest layer number a tile set or level file may use. Real content uses two layers; the
// limit keeps a damaged file from making the readers allocate thousands of empty layers.
const int MAX_LAYER = 64;

// What a tile is to movers and to the player. The numbers are stored and compared as they are.
enum TileCollision
{
    COLLISION_EMPTY = 0,        // "empty": passable, nothing happens
    COLLISION_WALL = 1,         // "wall": solid from every side
    COLLISION_FLOOR = 2,        // "floor": one-way platform, blocks downward movement only
    COLLISION_TREASURE = 3,     // "treasure": collectable, counted for the level result
    COLLISION_HURT = 4,         // "hurt": passable, hurts the player
    COLLISION_KEY_DOOR = 5,     // "key_door": solid unless the mover holds a key
    COLLISION_KEY = 6,          // "key": key pickup
    COLLISION_DOUBLE_JUMP = 7,  // "double_jump": double-jump pickup
    COLLISION_CAPE = 8,         // "cape": cape pickup
    COLLISION_SPEED_BOOTS = 9,  // "speed_boots": speed boots pickup
    COLLISION_EXIT = 10,        // "exit": completes the level
    COLLISION_CLIMB = 11,       // "climb": ladder; its top cell acts as a floor
    COLLISION_MANA = 12,        // "mana": spell charge pickup
    COLLISION_COUNT = 13
};

// The class named by an attribute word (exact, case-sensitive); false for any other word.
bool TileCollisionFromName(const std::string& name, TileCollision& collision);

// The attribute word of a class; "" for a value outside the thirteen.
const char* TileCollisionName(TileCollision collision);

// One tile definition, owned by the tile set.
struct TileDef
{
    std::string id;           // name used in level files; unique within its layer
    int layer;                // 0 .. MAX_LAYER
    Image* image;             // from the image cache (never freed here); null when it failed to load
    TileCollision collision;  // COLLISION_EMPTY when the file gives none
};
