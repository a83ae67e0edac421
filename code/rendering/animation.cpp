// animation.cpp -- reading .anim files, the animation cache and the per-sprite player
#include "rendering/animation.h"

#include "rendering/image_cache.h"
#include "rendering/render_sys.h"
#include "utils/assert.h"
#include "utils/paths.h"
#include "utils/xml_file.h"

#include <climits>
#include <cstdlib>
#include <iostream>
#include <strings.h>
#include <tinyxml.h>

namespace
{

// Turns the elements of an .anim file into a list of frames, keeps the result by path and steps
// players through it. AnimationCache::GetAnimation reads the file and passes its root to
// Animation::LoadFromXml, which fetches pictures from the render system's image cache, so the
// render system must exist first. A player only borrows the resulting pointer: Play sets it,
// Update advances a tick counter and turns it into a frame index, and GetCurrentFrame looks that
// index up. Frames do not change after loading, so several players can share one animation.
const char* const LOG_PREFIX = "Animation::LoadFromXml: ";

bool NameIs(const TiXmlElement* element, const char* name) { return strcasecmp(element->Value(), name) == 0; }

// An image path is tried as written (relative to the program's folder), then inside the
// animation's own folder.
Image* LookUpImage(const std::string& path, const std::string& rootPath)
{
    ImageCache* cache = RenderSys::Get()->GetImageCache();
    Image* image = cache->GetImage(path);
    if (!image)
        image = cache->GetImage(rootPath + path);
    return image;
}

}  // namespace

Animation::Animation() : mTotalTicks(0) {}

Animation* Animation::LoadFromXml(const TiXmlElement* element, const std::string& rootPath)
{
    if (!NameIs(element, "anim"))
    {
        std::cerr << LOG_PREFIX << "expected 'anim' but found '" << element->Value() << "'" << std::endl;
        return nullptr;
    }
    Animation* animation = new Animation();
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (!NameIs(child, "frame"))
        {
            std::cerr << LOG_PREFIX << "expected 'frame' but found '" << child->Value() << "'" << std::endl;
            continue;
        }
        const char* imagePath = child->Attribute("image");
        if (!imagePath)
        {
            std::cerr << LOG_PREFIX << "expected 'image' attribute" << std::endl;
            continue;
        }
        AnimationFrame frame;
        frame.image = LookUpImage(imagePath, rootPath);
        // A frame whose image fails to load is still added, so its ticks and movement keep their
        // place in the timing.
        if (!frame.image)
        {
            std::cerr << LOG_PREFIX << "error loading image '" << imagePath << "' (rootPath='" << rootPath << "')"
                      << std::endl;
        }
        const char* ticks = child->Attribute("ticks");
        if (!ticks)
            continue;
        // Text without a leading number gives 0 ticks, and GetFrameIndexAtTick passes over such a
        // frame unless it is the last.
        frame.ticks = atoi(ticks);
        // QueryIntAttribute leaves its target untouched when the attribute is absent or not a
        // number, so both need a value beforehand.
        frame.dx = 0;
        frame.dy = 0;
        child->QueryIntAttribute("dx", &frame.dx);
        child->QueryIntAttribute("dy", &frame.dy);
        frame.flashImage = nullptr;
        const char* flashPath = child->Attribute("flashImage");
        if (flashPath)
        {
            frame.flashImage = LookUpImage(flashPath, rootPath);
            if (!frame.flashImage)
            {
                std::cerr << LOG_PREFIX << "error loading flashImage '" << flashPath << "' (rootPath='" << rootPath
                          << "')" << std::endl;
            }
        }
        animation->mFrames.push_back(frame);
    }
    // Summed once, after the last frame is in; adding frames later would leave the total stale.
    animation->mTotalTicks = animation->SumTicks();
    return animation;
}

const AnimationFrame* Animation::GetFrame(int frameIndex) const
{
    if (!ASSERT(frameIndex >= 0 && frameIndex < GetFrameCount()))
        return nullptr;
    return &mFrames[frameIndex];
}

// Returns the first frame whose running sum exceeds the tick. With frames of 3, 2 and 4 ticks the
// sums are 3 and 5, so tick 2 gives frame 0, tick 3 gives frame 1 and tick 5 gives frame 2. The
// last frame is the fallback, so its own ticks are not read here.
int Animation::GetFrameIndexAtTick(int tick) const
{
    if (mFrames.empty())
        return 0;
    const long long t = tick < 0 ? 0 : tick;
    long long sum = 0;
    const int last = GetFrameCount() - 1;
    for (int i = 0; i < last; i++)
    {
        sum += mFrames[i].ticks;
        if (sum > t)
            return i;
    }
    return last;
}

// Wide sums, so that absurd tick counts in a file cannot overflow; the total is clamped to int.
int Animation::SumTicks() const
{
    long long sum = 0;
    for (size_t i = 0; i < mFrames.size(); i++)
        sum += mFrames[i].ticks;
    if (sum > INT_MAX)
        return INT_MAX;
    if (sum < INT_MIN)
        return INT_MIN;
    return static_cast<int>(sum);
}

AnimationCache::AnimationCache() {}

AnimationCache::~AnimationCache() {}

Animation* AnimationCache::GetAnimation(const std::string& path)
{
    // Tests for the entry, not the pointer: a stored null is an answer too and spares a second
    // read.
    const auto it = mAnimations.find(path);
    if (it != mAnimations.end())
        return it->second.get();

    const std::string rootPath = DirectoryOf(path) + "/";
    // TinyXML keeps what it parsed before an error; a truncated file counts as unreadable like a
    // missing one, and neither is remembered, so a file that is mended or appears later is found.
    TiXmlDocument document;
    const bool loaded = LoadXmlFile(document, path);
    const TiXmlElement* root = loaded ? document.RootElement() : nullptr;
    if (!root)
        return nullptr;
    Animation* animation = Animation::LoadFromXml(root, rootPath);
    // The map owns the animation from here on. Its address stays the same as the map grows, so
    // players may hold the raw pointer while the cache lives.
    mAnimations[path].reset(animation);
    return animation;
}

AnimationPlayer::AnimationPlayer() : mAnimation(nullptr), mLoop(0), mFrameIndex(0), mTick(0), mFinished(false) {}

// Rewinds even when the same animation is already playing, and is the only way to clear the
// finished flag.
void AnimationPlayer::Play(Animation* animation, int loop)
{
    mAnimation = animation;
    mTick = 0;
    mFrameIndex = 0;
    mFinished = false;
    mLoop = loop;
}

Animation* AnimationPlayer::GetAnimation() const
{
    if (!mAnimation || mAnimation->GetFrameCount() == 0)
        return nullptr;
    return mAnimation;
}

void AnimationPlayer::Update()
{
    if (!GetAnimation())
        return;
    mTick++;
    mFrameIndex = mAnimation->GetFrameIndexAtTick(mTick);
    const int total = mAnimation->GetTotalTicks();
    // With a total of 5, the fifth update of a looping animation sets the tick back to 0 and the
    // sixth looks up tick 1. A loop whose total is 0 or less enters neither branch, which avoids a
    // division by zero and leaves it unfinished.
    if (mTick >= total)
    {
        // The wrap does not recompute the frame, so the update that wraps still shows the last one.
        if (mLoop == 1 && total > 0)
            mTick %= total;
        else if (mLoop != 1)
            mFinished = true;
    }
}

const AnimationFrame* AnimationPlayer::GetCurrentFrame() const
{
    if (!GetAnimation())
        return nullptr;
    return mAnimation->GetFrame(mFrameIndex);
}
