// animation.h -- frame animations read from .anim files, their cache, and per-sprite players
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class Image;
class TiXmlElement;

// One frame, copied by value into its animation.
struct AnimationFrame
{
    Image* image;       // from the image cache; null when it could not be loaded (draw nothing)
    Image* flashImage;  // drawn under the frame in cycling colours; null when absent or unloadable
    int ticks;          // updates the frame lasts
    int dx;             // movement per update while the frame is current (mirrored when facing left)
    int dy;
};

// A sequence of frames. File format (element names compared without regard to case):
//   <anim> <frame image="a.png" ticks="3" dx="0" dy="0" flashImage="b.png"/> ... </anim>
// image and ticks are required; image paths are tried as written, then after the .anim file's
// folder. Problems are reported on standard error as "Animation::LoadFromXml: ..." and the rest
// of the file is read.
class Animation
{
public:
    // A new animation owned by the caller; null when the element is not "anim". rootPath is the
    // .anim file's folder followed by "/".
    static Animation* LoadFromXml(const TiXmlElement* element, const std::string& rootPath);

    int GetFrameCount() const { return static_cast<int>(mFrames.size()); }
    // The frame at that index; null (after the assertion
    // "frameIndex >= 0 && frameIndex < GetFrameCount()") outside the list.
    const AnimationFrame* GetFrame(int frameIndex) const;
    // Sum of all frames' ticks.
    int GetTotalTicks() const { return mTotalTicks; }  // read by the tests only
    // The frame shown at a tick since the start of a pass: the last frame also covers every tick at
    // or beyond the total; negative ticks count as 0; 0 without frames.
    int GetFrameIndexAtTick(int tick) const;

private:
    Animation();
    int SumTicks() const;

    std::vector<AnimationFrame> mFrames;
    int mTotalTicks;
};

// Animations by .anim file path, owned by the render system for the whole run.
class AnimationCache
{
public:
    AnimationCache();
    ~AnimationCache();  // deletes every cached animation

    // The animation of the file, read on the first request. A missing or unreadable file gives
    // null and is tried again next time; a file with the wrong root element is remembered as null.
    Animation* GetAnimation(const std::string& path);

private:
    AnimationCache(const AnimationCache&) = delete;
    AnimationCache& operator=(const AnimationCache&) = delete;

    std::map<std::string, std::unique_ptr<Animation>> mAnimations;  // null for a file of the wrong kind
};

// One sprite's position in the animation it plays. The animation is not owned.
// An animation without frames counts as nothing playing: no frame, no motion, never finished.
class AnimationPlayer
{
public:
    AnimationPlayer();

    // Starts the animation from its first frame; loop 1 loops, any other value plays once.
    void Play(Animation* animation, int loop);
    // Advances one tick; does nothing while nothing is playing.
    void Update();
    // The frame shown; null while nothing is playing.
    const AnimationFrame* GetCurrentFrame() const;
    // A play-once animation has reached its end.
    bool IsFinished() const { return mFinished; }
    // The animation being played; null while nothing is playing (none started, or no frames).
    Animation* GetAnimation() const;
    int GetFrameIndex() const { return mFrameIndex; }  // read by the tests only

private:
    Animation* mAnimation;
    int mLoop;
    int mFrameIndex;
    int mTick;
    bool mFinished;
};
