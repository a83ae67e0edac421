// anim_fuzzer.cpp -- the .anim reader on arbitrary files, and a player running what it read
#include "fuzz_support.h"

#include "rendering/animation.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EnterProgramFolder();
    OpenWindow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CountInputForWindow();
    const std::string path = WriteInput("input.anim", data, size);
    // A cache of its own for every input: the render system's would answer from memory.
    AnimationCache cache;
    Animation* animation = cache.GetAnimation(path);
    if (cache.GetAnimation(path) != animation)
        __builtin_trap();  // read once, then remembered
    if (!animation)
        return 0;
    for (int tick : {-1000, -1, 0, 1, 2, 7, 1000, 2147483647})
    {
        const int index = animation->GetFrameIndexAtTick(tick);
        if (index < 0 || (animation->GetFrameCount() > 0 && index >= animation->GetFrameCount()))
            __builtin_trap();
    }
    for (int loop = 0; loop <= 1; loop++)
    {
        AnimationPlayer player;
        player.Play(animation, loop);
        for (int update = 0; update < 40; update++)
        {
            player.Update();
            player.GetCurrentFrame();
        }
    }
    return 0;
}
