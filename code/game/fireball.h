// fireball.h -- the player's fire spell: flies straight through walls and burns every harmful sprite it touches
#pragma once

#include "game/sprite.h"

class Fireball : public Sprite
{
public:
    static constexpr int SPEED = 2;  // pixels per frame

    Fireball(Game* game, int x, int y, bool facingRight);

    void Update() override;
};
