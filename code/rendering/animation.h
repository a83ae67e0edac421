// animation.h -- frame animations and their cache
#pragma once

// Animations by file path, owned by the render system.
class AnimationCache
{
public:
    AnimationCache();
    ~AnimationCache();
};
