// sprite_batch.cpp -- tile copies grouped by image, drawn from client-side vertex arrays
#include "rendering/sprite_batch.h"

SpriteBatch::SpriteBatch()
{
}

SpriteBatch::~SpriteBatch()
{
}

void SpriteBatch::Add(Image* image, int x, int y)
{
    if (!image)
        return;
    mBatches[image].push_back(std::make_pair(x, y));
}

void SpriteBatch::Draw()
{
}
