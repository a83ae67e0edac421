// sprite.h -- positioned, animated game objects with a collision box and one-pixel moves
#pragma once

#include <memory>
#include <string>

#include "game/game_object.h"

class AnimationPlayer;
class Image;

// The box a sprite occupies, as exchanged with the level's movement and contact queries.
// It spans columns x .. x + width - 1 and rows y .. y + height - 1.
struct CollisionRect
{
    int x;
    int y;
    int width;
    int height;
    bool hasKey;               // key doors do not block this box
    bool isClimbing;           // the top cell of a ladder is no floor for this box
    bool canPush;              // a sideways move of this box may push pushable sprites
    const GameObject* ignore;  // the object queries skip this object (a block names itself)
};

// A game object standing on a bottom-centre anchor (mX is the box centre column, mY its
// bottom row) that plays an animation from its folder.
class Sprite : public GameObject
{
public:
    // folder ends in "/" and holds the sprite's .anim files; width and height give the box.
    Sprite(Game* game, const std::string& folder, int width, int height, int x, int y, bool facingRight);
    virtual ~Sprite();

    // Steps the animation and applies the current frame's motion, wraps vertically, counts ticks.
    virtual void Update();
    // Draws the current frame (and its flash image under it) with its bottom-centre on the anchor.
    virtual void Draw();

    // Fills rect with the box around the anchor, all flags clear, and returns it.
    virtual CollisionRect& GetCollisionRect(CollisionRect& rect) const;
    virtual bool WrapsVertically() const;  // true: leaving the screen at the bottom comes back at the top
    // IsHarmful and IsSolid are fixed for the sprite's life: the level sorts its sprites by them
    // once, when they join or leave.
    virtual bool IsHarmful() const;    // touching the player hurts it
    virtual bool IsStoppable() const;  // frozen while the stop spell runs; follows IsHarmful
    virtual bool IsPushable() const;   // a pushing box may ask this sprite to move aside
    virtual bool Push(int direction);  // 0 = left, 1 = right; true when it moved one pixel
    virtual bool IsSolid() const;      // blocks every other box like a wall

    int GetX() const { return mX; }
    int GetY() const { return mY; }
    int IsFacingRight() const { return mFacingRight; }
    int GetTicks() const { return mTicks; }                                          // read by the tests only
    float GetAlpha() const { return mAlpha; }                                        // read by the tests only
    const std::string& GetFolder() const { return mFolder; }                         // read by the tests only
    const AnimationPlayer* GetAnimationPlayer() const { return mAnimPlayer.get(); }  // read by the tests only

    // Plays mFolder + name from its first frame; a missing animation keeps the current one.
    void SetAnimation(const std::string& name, bool loop);

    // One-pixel steps: each asks the level with the box from GetCollisionRect and moves the
    // anchor only when the level allows it.
    bool MoveUp();
    bool MoveDown(bool dropThrough);
    bool MoveLeft();
    bool MoveRight();

protected:
    // True when the level would let this sprite's box step one pixel down without dropping
    // through a floor: nothing holds it up, and it falls.
    bool HasNothingBelow() const;

    // Every change of the anchor goes through here, so that the level's grids of solid and harmful
    // sprites (SpriteGrid) follow it.
    void SetPosition(int x, int y);
    void DrawAnchored(Image* image, bool mirror, float r, float g, float b) const;

    std::string mFolder;                           // folder of the animation files, ending in "/"
    int mWidth;                                    // box width in pixels
    int mHeight;                                   // box height in pixels
    int mX;                                        // anchor column (box centre)
    int mY;                                        // anchor row (box bottom, inclusive)
    int mFacingRight;                              // zero: facing left, drawn mirrored
    std::unique_ptr<AnimationPlayer> mAnimPlayer;  // plays nothing until SetAnimation finds a file
    int mTicks;                                    // Update calls made on this sprite
    float mAlpha;                                  // draw opacity
    bool mAnimating;                               // false freezes the animation and its motion offsets

private:
    friend class SpriteGrid;
    int mGridRanks[2];  // rank in the level's solid and harmful SpriteGrid; -1 while not held by it
};
