// animation.cpp -- frame animations and their cache
#include "rendering/animation.h"

AnimationCache::AnimationCache() {}

AnimationCache::~AnimationCache() {}
