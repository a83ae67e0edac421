// sprite.cpp -- positioned, animated game objects (first cut: moves and drawing follow)
#include "game/sprite.h"

Sprite::Sprite(Game* game, const std::string& folder, int width, int height, int x, int y,
               bool facingRight)
    : GameObject(game), mFolder(folder), mWidth(width), mHeight(height), mX(x), mY(y),
      mFacingRight(facingRight ? 1 : 0), mAnimPlayer(nullptr), mTicks(0), mAlpha(1.0f),
      mAnimating(true)
{
}

Sprite::~Sprite()
{
}

void Sprite::Update()
{
    mTicks++;
}

void Sprite::Draw()
{
}

CollisionRect& Sprite::GetCollisionRect(CollisionRect& rect) const
{
    rect.x = mX - mWidth / 2;
    rect.y = mY - mHeight + 1;
    rect.width = mWidth;
    rect.height = mHeight;
    rect.hasKey = false;
    rect.isClimbing = false;
    rect.canPush = false;
    rect.ignore = nullptr;
    return rect;
}

bool Sprite::WrapsVertically() const { return true; }
bool Sprite::IsHarmful() const { return false; }
bool Sprite::IsStoppable() const { return IsHarmful(); }
bool Sprite::IsPushable() const { return false; }
bool Sprite::Push(int direction) { return false; }
bool Sprite::IsSolid() const { return false; }

void Sprite::SetAnimation(const std::string& name, bool loop)
{
}

bool Sprite::MoveUp() { return false; }
bool Sprite::MoveDown(bool dropThrough) { return false; }
bool Sprite::MoveLeft() { return false; }
bool Sprite::MoveRight() { return false; }
