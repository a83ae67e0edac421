// game.cpp -- the level's life cycle, its spawner and its frame update
#include "game/game.h"

#include <SDL.h>

#include <algorithm>
#include <functional>

#include "audio/audio_sys.h"
#include "game/bullet.h"
#include "game/eightball.h"
#include "game/knight.h"
#include "game/lightning_block.h"
#include "game/mask.h"
#include "game/player.h"
#include "game/push_block.h"
#include "game/slime.h"
#include "game/tile_map.h"
#include "game/tile_passes.h"
#include "game/tile_set.h"
#include "utils/assert.h"
#include "utils/asset_paths.h"
#include "utils/keyboard.h"
#include "utils/typed_word_buffer.h"

bool Game::sUnlockSoundPlayed = false;

namespace
{

// Solid sprites are asked for touches: who rests on or hangs under a box (cells one pixel tall, a
// tile wide) and who stands against its sides (one pixel wide, a tile tall). Harmful sprites are
// asked for overlaps, which tile-sized cells answer with a few reads.
const int TILE_SHIFT = 3;  // TILE_SIZE is 1 << TILE_SHIFT
static_assert(TILE_SIZE == 1 << TILE_SHIFT, "cells of the sprite grids are a tile wide or tall");
const std::vector<SpriteGrid::CellShape> SOLID_CELLS = {{TILE_SHIFT, 0}, {0, TILE_SHIFT}};
const std::vector<SpriteGrid::CellShape> HARMFUL_CELLS = {{TILE_SHIFT, TILE_SHIFT}};

}  // namespace

std::string RunTimeText(int frames)
{
    const long long ms = frames > 0 ? frames * 16LL : 0;
    const long long hundredths = ms % 1000 / 10;
    return std::to_string(ms / 1000) + (hundredths < 10 ? ".0" : ".") + std::to_string(hundredths);
}

const char* LevelResultName(LevelResult result)
{
    switch (result)
    {
    case RESULT_COMPLETE: return "complete";
    case RESULT_ALL_TREASURES: return "100% treasures";
    case RESULT_PERFECT: return "100% perfect";
    }
    // Reached only by a value outside the enum, as each case above returns.
    ASSERT(false);
    return "???";
}

Game::Game()
    : mSolidGrid(SpriteGrid::SOLID, SOLID_CELLS), mHarmfulGrid(SpriteGrid::HARMFUL, HARMFUL_CELLS),
      mState(LEVEL_PLAYING), mStartX(0), mStartY(0), mPlayer(nullptr), mHurtFlash(false), mFrameCount(0),
      mSpell(SPELL_NONE), mSpellCharges(0), mStopTimer(0), mPerfect(true), mLevelHasKey(false), mKeyTaken(false)
{
}

Game* Game::Create(const std::string& levelPath)
{
    std::unique_ptr<Game> game(new Game());
    game->mLevelPath = levelPath;
    game->mTileSet.reset(TileSet::Create(TILESET_PATH));
    // On failure the unique_ptr destroys the half-built level, so the caller gets null and has
    // nothing to free.
    if (!game->mTileSet || !game->Restart())
        return nullptr;
    return game.release();  // the caller owns the level
}

Game::~Game()
{
    // Objects may still look at the map as they go, so the order is explicit.
    mObjects.clear();
    mObjectsToAdd.clear();
    mTilePasses.reset();
    mTileMap.reset();
    mTileSet.reset();
}

bool Game::Restart()
{
    mRunFrames = 0;
    ++mStartCount;
    mSpellCharges = 0;
    mSpell = SPELL_NONE;
    mStopTimer = 0;
    mPerfect = true;
    mLevelHasKey = false;
    mKeyTaken = false;
    TypedWordBuffer::Get()->Clear();

    mTilePasses.reset();
    mTileMap.reset();
    mPlayer = nullptr;

    // Objects made by the last frame's contacts (door unlockers, effects) belong to the old
    // level: letting them join the fresh one would open doors or show effects it never had.
    mObjectsToAdd.clear();
    mObjectsToRemove.insert(mObjectsToRemove.end(), mObjects.begin(), mObjects.end());
    RunRemovalStep();

    mTileMap.reset(TileMap::Create(mLevelPath, mTileSet.get(), mFirstLoad ? stderr : nullptr));
    mFirstLoad = false;
    if (!mTileMap)
        return false;
    mTilePasses.reset(new TilePasses(mTileMap.get()));

    for (int y = 0; y < mTileMap->GetTileCountY() && !mLevelHasKey; y++)
        for (int x = 0; x < mTileMap->GetTileCountX(); x++)
        {
            const TileDef* tile = mTileMap->GetTile(LAYER_TILES, x, y);
            if (tile && tile->collision == COLLISION_KEY)
            {
                mLevelHasKey = true;
                break;
            }
        }

    SpawnFromMarkers();
    mPlayer = new Player(this, mStartX, mStartY);
    mObjectsToAdd.push_back(mPlayer);
    RunAdditionStep();
    mState = LEVEL_PLAYING;
    return true;
}

void Game::SpawnFromMarkers()
{
    // Most cells hold one marker that spawns nothing (the layer's blank); its id need not be
    // matched against every spawn name again in each of those cells.
    const TileDef* inert = nullptr;
    for (int y = 0; y < mTileMap->GetTileCountY(); y++)
        for (int x = 0; x < mTileMap->GetTileCountX(); x++)
        {
            // Objects are placed at the middle of the cell's bottom pixel row: with a TILE_SIZE of
            // 8, cell (2, 3) gives 20, 31.
            const TileDef* marker = mTileMap->GetTile(LAYER_MARKERS, x, y);
            if (marker && marker != inert &&
                !SpawnMarker(marker->id, x * TILE_SIZE + TILE_SIZE / 2, y * TILE_SIZE + TILE_SIZE - 1))
                inert = marker;
        }
}

bool Game::SpawnMarker(const std::string& id, int px, int py)
{
    GameObject* object = nullptr;
    if (id == "start")
    {
        mStartX = px;
        mStartY = py;
    }
    else if (id == "slime_left")
        object = new Slime(this, px, py, false);
    else if (id == "slime_right")
        object = new Slime(this, px, py, true);
    else if (id == "bullet")
        object = new Bullet(this);
    else if (id == "eightball")
        object = new Eightball(this, px, py);
    else if (id == "knight")
        object = new Knight(this, px, py);
    else if (id == "mask")
        object = new Mask(this, px, py);
    else if (id == "push_block")
        object = new PushBlock(this, px, py);
    else if (id == "lightning_block")
        object = new LightningBlock(this, px, py);
    else if (id == "spell_fireball" || id == "spell_stop")
    {
        // The first spell marker grants the spell; every further one adds a charge.
        if (mSpell != SPELL_NONE)
            mSpellCharges++;
        // The last spell marker in row order decides the kind: fireball, fireball, stop leaves the
        // stop spell with 2 charges.
        mSpell = (id == "spell_fireball") ? SPELL_FIREBALL : SPELL_STOP;
    }
    else
        return false;
    // The start and spell markers are known ids that make no object; they still return true, so
    // the caller does not take them for the blank.
    if (object)
        mObjectsToAdd.push_back(object);
    return true;
}

void Game::AddObject(GameObject* object)
{
    if (object)
        mObjectsToAdd.push_back(object);
}

void Game::RunAdditionStep()
{
    if (mObjectsToAdd.empty())
        return;
    mObjects.TakeAllFrom(mObjectsToAdd);
    SortObjectsByKind();
}

void Game::RunRemovalStep()
{
    if (mObjectsToRemove.empty())
        return;
    // One pass over the list, whatever the number removed: a lightning block sweeping a crowd, or
    // a restart, queues many, and looking each up and closing its gap would walk the list once per
    // object. The queue may name an object twice, or one no longer listed; the survivors keep
    // their order.
    std::sort(mObjectsToRemove.begin(), mObjectsToRemove.end(), std::less<GameObject*>());
    const size_t before = mObjects.size();
    mObjects.EraseIf(
        [this](GameObject* object)
        {
            if (!std::binary_search(mObjectsToRemove.begin(), mObjectsToRemove.end(), object, std::less<GameObject*>()))
                return false;
            if (object == mPlayer)
                mPlayer = nullptr;
            return true;
        });
    mObjectsToRemove.clear();
    if (mObjects.size() != before)
        SortObjectsByKind();
}

// Whether a sprite is solid or harmful is fixed for its life (Sprite), so the grids change only
// with the object list (and with every move, through Sprite::SetPosition); they keep their room,
// so this allocates only when they grow. During a restart the map is gone, and so are the objects.
void Game::SortObjectsByKind()
{
    const int widthPixels = mTileMap ? mTileMap->GetTileCountX() * TILE_SIZE : 0;
    const int heightPixels = mTileMap ? mTileMap->GetTileCountY() * TILE_SIZE : 0;
    mSolidGrid.Reset(widthPixels, heightPixels);
    mHarmfulGrid.Reset(widthPixels, heightPixels);
    for (GameObject* object : mObjects)
    {
        Sprite* sprite = dynamic_cast<Sprite*>(object);
        if (sprite && sprite->IsSolid())
            mSolidGrid.Add(sprite);
        if (sprite && sprite->IsHarmful())
            mHarmfulGrid.Add(sprite);
    }
}

void Game::OnSpriteMoved(Sprite* sprite, int oldX, int oldY)
{
    mSolidGrid.Move(sprite, oldX, oldY);
    mHarmfulGrid.Move(sprite, oldX, oldY);
}

GameObject* Game::GetObject(int index) const
{
    if (!ASSERT(index >= 0 && index < static_cast<int>(mObjects.size())))
        return nullptr;
    return mObjects[index];
}

int Game::GetTileSize() const { return TILE_SIZE; }

int Game::GetWidthInTiles() const { return mTileMap->GetTileCountX(); }

int Game::GetHeightInTiles() const { return mTileMap->GetTileCountY(); }

// Only queues the object, so it can ask for its own removal in the middle of its Update.
void Game::RemoveObject(GameObject* object) { mObjectsToRemove.push_back(object); }

void Game::OnPlayerHurt()
{
    mHurtFlash = true;
    mPerfect = false;
    // Restart resets mPerfect but not this count or mDeathCount, so both run on over every try at
    // the level.
    ++mHeartsLost;
}

void Game::OnPlayerDied(Sprite* who)
{
    // The death of another sprite, or a null, does not end the level.
    if (who && who == mPlayer)
    {
        mState = LEVEL_DEAD;
        ++mDeathCount;
    }
}

int Game::CountTreasuresLeft() const
{
    int count = 0;
    for (int y = 0; y < mTileMap->GetTileCountY(); y++)
        for (int x = 0; x < mTileMap->GetTileCountX(); x++)
        {
            const TileDef* tile = mTileMap->GetTile(LAYER_TILES, x, y);
            if (tile && tile->collision == COLLISION_TREASURE)
                count++;
        }
    return count;
}

void Game::Update()
{
    sUnlockSoundPlayed = false;
    if (Keyboard::Get()->IsKeyPressed(SDLK_r))
    {
        PlaySound(SOUND_RESTART);
        Restart();
    }
    UpdateObjects();
    RunAdditionStep();
    RunRemovalStep();
    HurtPlayerOnContact();
    HandleTileContacts();
    CheckTypedWords();
    mFrameCount++;
    mRunFrames++;
    TickStopTimer();
}

void Game::UpdateObjects()
{
    // Additions and removals wait for the end of the pass, so indexing stays valid.
    for (size_t i = 0; i < mObjects.size(); i++)
    {
        GameObject* object = mObjects[i];
        Sprite* sprite = dynamic_cast<Sprite*>(object);
        // A stopped sprite misses its whole Update but still hurts on touch, since
        // HurtPlayerOnContact does not look at the timer.
        if (mStopTimer > 0 && sprite && sprite->IsStoppable())
            continue;
        object->Update();
    }
}

void Game::HurtPlayerOnContact()
{
    for (Sprite* sprite : mHarmfulGrid.All())
    {
        if (!mPlayer)
            continue;
        CollisionRect harmBox, playerBox;
        sprite->GetCollisionRect(harmBox);
        mPlayer->GetCollisionRect(playerBox);
        if (Overlaps(harmBox, playerBox))
            mPlayer->Hurt();
    }
}

void Game::CheckTypedWords()
{
    if (!TypedWordBuffer::Get()->ConsumeWord("mercy"))
        return;
    // This frame's removal step has already run, so the bullets stay listed through the next
    // update pass.
    for (GameObject* object : mObjects)
        if (dynamic_cast<Bullet*>(object))
            RemoveObject(object);
}

void Game::TickStopTimer()
{
    if (mStopTimer <= 0)
        return;
    // Tested before the decrement, so a timer of 180 ticks at 180, 120 and 60 and is silent at 0.
    if (mStopTimer % 60 == 0)
        PlaySound(SOUND_STOP_TICK);
    mStopTimer--;
}

void Game::PlaySound(const char* path) { AudioSys::Get()->PlaySound(path); }
