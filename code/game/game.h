// game.h -- one running level: its tiles, its objects, its frame update and the queries objects ask
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/spells.h"
#include "game/sprite_grid.h"
#include "game/tile_def.h"
#include "utils/owning_list.h"

class GameObject;
class Sprite;
class Player;
class TileMap;
class TilePasses;
class TileSet;
struct CollisionRect;

enum LevelState
{
    LEVEL_PLAYING = 0,
    LEVEL_DEAD = 1,
    LEVEL_COMPLETE = 2
};

// The grade of a completed level, kept with its progress. Fixed to int, so a number read from
// elsewhere is still a value of the type and gets a name (or none) instead of being undefined.
enum LevelResult : int
{
    RESULT_COMPLETE = 0,       // the exit was reached
    RESULT_ALL_TREASURES = 1,  // ... with every treasure collected
    RESULT_PERFECT = 2         // ... and without being hurt
};

// "complete", "100% treasures", "100% perfect"; any other value is reported and gives "???".
const char* LevelResultName(LevelResult result);

// Frames that one cast of the stop spell adds to the stop timer.
const int STOP_SPELL_FRAMES = 300;

// Box tests on integer pixels; A is the mover's box, B another box. Spans are inclusive.
bool Overlaps(const CollisionRect& a, const CollisionRect& b);
bool TouchesLeft(const CollisionRect& a, const CollisionRect& b);    // B's right edge is right next to A's left edge
bool TouchesRight(const CollisionRect& a, const CollisionRect& b);   // B's left edge is right next to A's right edge
bool TouchesTop(const CollisionRect& a, const CollisionRect& b);     // B is right above A
bool TouchesBottom(const CollisionRect& a, const CollisionRect& b);  // B is right below A

class Game
{
public:
    // ---- for the screens ----

    // Builds the level from a level file; null only when "data/tileset.xml" cannot be read
    // (a bad level file gives the blank map).
    static Game* Create(const std::string& levelPath);
    // Deletes the objects in list order, then the tile map, then the tile set.
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void Update();       // one frame: restart key, objects, additions, removals, contacts, timers
    void Draw();         // the level, its objects, the spell display and the death screen
    void DrawPreview();  // the tiles only, for the level selection

    // With calm flashes (RenderSys::IsCalmFlashes) a hurt shows as a two-pixel red frame around
    // the level instead of a full red frame, and the death screen's colour steps every
    // CALM_CYCLE_FRAMES frames instead of every frame.
    static const int CALM_CYCLE_FRAMES = 8;

    bool IsComplete() const { return mState == LEVEL_COMPLETE; }
    LevelState GetState() const { return mState; }
    bool IsPerfect() const { return mPerfect; }
    // Hearts the player lost and deaths, over every start of this level (restarts included).
    int GetHeartsLost() const { return mHeartsLost; }
    int GetDeathCount() const { return mDeathCount; }
    int CountTreasuresLeft() const;  // tile-layer cells whose tile is a treasure
    bool AllTreasuresCollected() const { return CountTreasuresLeft() == 0; }
    bool HasUntakenKey() const { return mLevelHasKey && !mKeyTaken; }
    const std::string& GetLevelPath() const { return mLevelPath; }
    int GetFrameCount() const { return mFrameCount; }
    // Updates since the last start or restart: the run's time in frames. Pauses, the controls
    // and slow mode add nothing to it, as they run no update.
    int GetRunFrames() const { return mRunFrames; }
    // Starts of the level: its first and every restart since (the records' attempts).
    int GetStartCount() const { return mStartCount; }
    SpellType GetSpell() const { return mSpell; }          // read by the tests only
    int GetSpellCharges() const { return mSpellCharges; }  // read by the tests only
    int GetStopTimer() const { return mStopTimer; }        // read by the tests only
    int GetStartX() const { return mStartX; }              // read by the tests only
    int GetStartY() const { return mStartY; }              // read by the tests only
    const TileSet* GetTileSet() const { return mTileSet.get(); }
    TileMap* GetTileMap() const { return mTileMap.get(); }

    // Throws the level away and builds it again from its file; false when that fails.
    bool Restart();

    // ---- inside the level ----

    int GetObjectCount() const { return static_cast<int>(mObjects.size()); }
    GameObject* GetObject(int index) const;  // null (and reported) outside the list
    // Queues a new object; it joins the list after the current update pass. Takes ownership.
    void AddObject(GameObject* object);

    // ---- for the objects ----

    Player* GetPlayer() const { return mPlayer; }
    int GetTileSize() const;
    int GetWidthInTiles() const;
    int GetHeightInTiles() const;
    // Queues the object for deletion at the next removal step; it stays alive until then.
    void RemoveObject(GameObject* object);
    void OnPlayerHurt();             // red flash next frame, the run is no longer perfect
    void OnPlayerDied(Sprite* who);  // the level is lost when who is the player

    // Collision class of a cell as seen by a mover with these flags: side walls outside the
    // map, vertical wrap, fake walls, key doors, ladder tops.
    TileCollision CollisionAt(int col, int row, bool hasKey, bool isClimbing) const;
    // One-pixel movement queries; the sideways ones may push a pushable sprite aside.
    bool CanMoveLeft(const CollisionRect& box);
    bool CanMoveRight(const CollisionRect& box);
    bool CanMoveUp(const CollisionRect& box) const;
    bool CanMoveDown(const CollisionRect& box, bool dropThrough) const;
    bool IsOnLadder(const CollisionRect& box) const;       // a covered cell holds a climb tile
    bool OverlapsHarmful(const CollisionRect& box) const;  // a harmful sprite overlaps the box
    void KillHarmful(const CollisionRect& box);            // queues every harmful sprite overlapping the box
    // Called by Sprite::SetPosition for a sprite in the level's grids: it stood at (oldX, oldY).
    void OnSpriteMoved(Sprite* sprite, int oldX, int oldY);

    // Opens the key door in the cell and starts its unlocker; false when the cell holds none.
    bool OpenKeyDoor(int col, int row);
    // Fires a switch colour ("green", "cyan", "orange"): its add and remove markers act once.
    void TriggerEvent(const std::string& colour);
    // Casts the level's spell from the caster's side, while charges last.
    void CastSpell(Sprite* caster, bool facingRight);

private:
    Game();

    void RunAdditionStep();
    void RunRemovalStep();
    void SortObjectsByKind();
    void SpawnFromMarkers();
    bool SpawnMarker(const std::string& id, int px, int py);  // false: the id spawns nothing
    void UpdateObjects();
    void HurtPlayerOnContact();
    void HandleTileContacts();
    bool HandleTileContact(int col, int row, const CollisionRect& box);
    void HandleMarkerContact(int col, int row, TileCollision collision);
    void CheckTypedWords();
    void TickStopTimer();
    static void PlaySound(const char* path);

    bool CanMoveSideways(const CollisionRect& box, int col, int direction);
    // The next solid sprite, from index on in list order, that touches the box on the side given
    // (TouchesLeft ... TouchesBottom; the box's own sprite left out); index is left at it. Null when
    // there is none.
    Sprite* FindTouchingSolid(const CollisionRect& box, SpriteGrid::Side side, int& index) const;
    bool IsMarker(int col, int row, const char* id) const;
    static int CellOf(int pixel);  // pixel to cell, rounding toward minus infinity

    void BeginLevelTransform();
    void DrawTiles(bool fakePass);
    void DrawHud();
    void DrawRunTimer();
    void DrawDeathScreen();
    void DrawHurtFrame();

    OwningList<GameObject> mObjects;            // active objects, in update and draw order
    OwningList<GameObject> mObjectsToAdd;       // created during the frame
    std::vector<GameObject*> mObjectsToRemove;  // to delete at the next removal step; duplicates allowed
    // The solid and the harmful sprites of mObjects, ranked in its order and sorted out whenever
    // the list changes, in grids that follow every move: the movement and touch queries, asked for
    // every pixel a mover moves, look at the few sprites near the box instead of at every object.
    SpriteGrid mSolidGrid;
    SpriteGrid mHarmfulGrid;
    std::string mLevelPath;  // re-read on every restart
    bool mFirstLoad = true;  // what is wrong with the level file is said at its first load only
    std::unique_ptr<TileSet> mTileSet;
    std::unique_ptr<TileMap> mTileMap;        // replaced on every restart
    std::unique_ptr<TilePasses> mTilePasses;  // the tile layer's drawing, built with each map
    LevelState mState;
    int mStartX;  // player start anchor, from the "start" marker
    int mStartY;
    Player* mPlayer;      // also in mObjects; null once removed
    bool mHurtFlash;      // draw one red frame next time
    int mFrameCount;      // Update calls since construction; never reset
    int mRunFrames = 0;   // Update calls since the last (re)start
    int mStartCount = 0;  // Restart calls, the first start included
    SpellType mSpell;     // the spell this level grants
    int mSpellCharges;    // casts left
    int mStopTimer;       // frames left of the stop spell
    bool mPerfect;        // not hurt since the last (re)start
    bool mLevelHasKey;    // the tile layer held a key at the (re)start
    bool mKeyTaken;       // a key was picked up since the (re)start
    int mHeartsLost = 0;  // counted for the replay tool's report; never reset
    int mDeathCount = 0;

    // Cleared at the start of every update, so the unlock sound plays once per frame however
    // many doors open.
    static bool sUnlockSoundPlayed;
};

// A run's time as the game shows it: frames of 16 ms in seconds to two places ("12.34").
std::string RunTimeText(int frames);
