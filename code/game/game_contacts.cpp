// game_contacts.cpp -- what the tiles under the player do: pickups, doors, switches, the exit; spells
#include "game/game.h"

#include <algorithm>

#include "game/door_unlocker.h"
#include "game/fireball.h"
#include "game/player.h"
#include "game/tile_change_effect.h"
#include "game/tile_map.h"
#include "utils/asset_paths.h"

namespace
{

// Each name completes three marker ids: "event_trigger_green" is the switch itself, while
// "event_add_green" and "event_remove_green" mark the cells it changes.
const char* const SWITCH_COLOURS[] = {"green", "cyan", "orange"};

}  // namespace

// Works on the box as it was on entry, row by row from the top left, so a contact that moves the
// player does not change which cells are visited.
void Game::HandleTileContacts()
{
    if (!mPlayer)
        return;
    CollisionRect box;
    mPlayer->GetCollisionRect(box);

    // Only cells inside the map act; the player's box may hang over an edge or wrap.
    const int maxCol = mTileMap->GetTileCountX() - 1;
    const int maxRow = mTileMap->GetTileCountY() - 1;
    // Without this, the clamping below would turn an empty map's range into cell 0, which does not
    // exist.
    if (maxCol < 0 || maxRow < 0)
        return;
    // A box hanging over the left edge gives column -1, which becomes 0. Clamping can also bring
    // in a cell the box does not reach; HandleTileContact drops it with its overlap test.
    const int firstCol = std::max(0, std::min(maxCol, CellOf(box.x)));
    const int lastCol = std::max(0, std::min(maxCol, CellOf(box.x + box.width - 1)));
    const int firstRow = std::max(0, std::min(maxRow, CellOf(box.y)));
    const int lastRow = std::max(0, std::min(maxRow, CellOf(box.y + box.height - 1)));

    for (int row = firstRow; row <= lastRow; row++)
        for (int col = firstCol; col <= lastCol; col++)
            if (!HandleTileContact(col, row, box))
                return;  // the exit ends the step
}

// Returns false when the contact ended the tile contact step (the exit).
bool Game::HandleTileContact(int col, int row, const CollisionRect& box)
{
    const TileDef* tile = mTileMap->GetTile(LAYER_TILES, col, row);
    // A cell without a tile stops here, so a switch marker on it would not fire.
    if (!tile)
        return true;
    // Agrees with CollisionAt, which treats such a cell as empty whatever tile it holds.
    if (IsMarker(col, row, "fake"))
        return true;
    const CollisionRect cell = {col * TILE_SIZE, row * TILE_SIZE, TILE_SIZE, TILE_SIZE, false, false, false, nullptr};
    if (!Overlaps(cell, box))
        return true;

    switch (tile->collision)
    {
    case COLLISION_HURT: mPlayer->Hurt(); break;
    case COLLISION_KEY:
        PlaySound(SOUND_KEY);
        mPlayer->GiveKey();
        // Emptying the cell makes the pickup act once; the other pickups do the same.
        mTileMap->SetTile(LAYER_TILES, col, row, "empty");
        mKeyTaken = true;
        break;
    // No key is tested here: CollisionAt keeps the door solid to a mover whose box has no key.
    case COLLISION_KEY_DOOR: OpenKeyDoor(col, row); break;
    case COLLISION_DOUBLE_JUMP:
        PlaySound(SOUND_DOUBLE_JUMP);
        mPlayer->GiveDoubleJump();
        mTileMap->SetTile(LAYER_TILES, col, row, "empty");
        break;
    case COLLISION_CAPE:
        PlaySound(SOUND_DOUBLE_JUMP);
        mPlayer->GiveCape();
        mTileMap->SetTile(LAYER_TILES, col, row, "empty");
        break;
    case COLLISION_SPEED_BOOTS:
        PlaySound(SOUND_DOUBLE_JUMP);
        mPlayer->GiveSpeedBoots();
        mTileMap->SetTile(LAYER_TILES, col, row, "empty");
        break;
    case COLLISION_TREASURE:
        PlaySound(SOUND_TREASURE);
        mTileMap->SetTile(LAYER_TILES, col, row, "empty");
        break;
    case COLLISION_EXIT:
        // The player leaves at once, so the finished level is drawn without it.
        PlaySound(SOUND_EXIT);
        RemoveObject(mPlayer);
        // RemoveObject only queues, so the removal is run here. The player is gone afterwards, and
        // returning false keeps the loop from handling further cells with it.
        RunRemovalStep();
        mState = LEVEL_COMPLETE;
        return false;
    default: HandleMarkerContact(col, row, tile->collision); break;
    }
    return true;
}

// Switches act on cells whose tile does nothing itself; mana is taken only where no switch is.
void Game::HandleMarkerContact(int col, int row, TileCollision collision)
{
    for (const char* colour : SWITCH_COLOURS)
    {
        if (IsMarker(col, row, ("event_trigger_" + std::string(colour)).c_str()))
        {
            TriggerEvent(colour);
            // Clearing the marker makes the switch fire once. Mana in the same cell is left for a
            // later contact, when no switch is in the way.
            mTileMap->SetTile(LAYER_MARKERS, col, row, "empty");
            return;
        }
    }
    if (collision == COLLISION_MANA)
    {
        // The charge counts even in a level without a spell, where CastSpell never spends it.
        mSpellCharges++;
        mTileMap->SetTile(LAYER_TILES, col, row, "empty");
        PlaySound(SOUND_MANA);
    }
}

bool Game::OpenKeyDoor(int col, int row)
{
    const TileDef* tile = mTileMap->GetTile(LAYER_TILES, col, row);
    if (!tile || tile->collision != COLLISION_KEY_DOOR)
        return false;
    // Emptied first, so a second call for this cell returns false and starts no second unlocker.
    mTileMap->SetTile(LAYER_TILES, col, row, "empty");
    mObjectsToAdd.push_back(new DoorUnlocker(this, col, row));
    if (!sUnlockSoundPlayed)
    {
        PlaySound(SOUND_UNLOCK);
        sUnlockSoundPlayed = true;
    }
    return true;
}

void Game::TriggerEvent(const std::string& colour)
{
    const std::string addId = "event_add_" + colour;
    const std::string removeId = "event_remove_" + colour;
    for (int row = 0; row < mTileMap->GetTileCountY(); row++)
        for (int col = 0; col < mTileMap->GetTileCountX(); col++)
        {
            const TileDef* marker = mTileMap->GetTile(LAYER_MARKERS, col, row);
            if (!marker)
                continue;
            if (marker->id == addId)
                mTileMap->SetTile(LAYER_TILES, col, row, "white_wall");
            else if (marker->id == removeId)
                mTileMap->SetTile(LAYER_TILES, col, row, "empty");
            else
                continue;
            mTileMap->SetTile(LAYER_MARKERS, col, row, "empty");
            // The effect is anchored at the cell's bottom centre: were TILE_SIZE 16, column 2, row
            // 3 would give x 40, y 63.
            mObjectsToAdd.push_back(
                new TileChangeEffect(this, col * TILE_SIZE + TILE_SIZE / 2, row * TILE_SIZE + TILE_SIZE - 1));
        }
}

void Game::CastSpell(Sprite* caster, bool facingRight)
{
    if (mSpellCharges <= 0 || mSpell == SPELL_NONE)
        return;
    mSpellCharges--;
    // A fireball starts one tile ahead of the caster. Stop casts add up: two in a row give 600
    // frames.
    if (mSpell == SPELL_FIREBALL)
    {
        const int x = caster->GetX() + (facingRight ? TILE_SIZE : -TILE_SIZE);
        mObjectsToAdd.push_back(new Fireball(this, x, caster->GetY(), facingRight));
        PlaySound(SOUND_DEAD);
    }
    else if (mSpell == SPELL_STOP)
        mStopTimer += STOP_SPELL_FRAMES;
}
