// fireball.cpp -- straight flight, burning harmful sprites, gone when it leaves the screen
#include "game/fireball.h"

#include "game/game.h"
#include "rendering/render_sys.h"
#include "utils/asset_paths.h"

Fireball::Fireball(Game* game, int x, int y, bool facingRight) : Sprite(game, SPRITES_FIREBALL, 8, 8, x, y, facingRight)
{
    SetAnimation("default.anim", true);
}

void Fireball::Update()
{
    Sprite::Update();

    CollisionRect box;
    mGame->KillHarmful(GetCollisionRect(box));

    SetPosition(mX + (mFacingRight ? SPEED : -SPEED), mY);
    if (mX < 0 || mX >= RenderSys::Get()->GetVirtualSizeX())
        mGame->RemoveObject(this);
}
