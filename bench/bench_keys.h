// bench_keys.h -- feeding the keyboard singleton a frame's held keys, as the replay tool does
#pragma once

#include <vector>

// One frame of the keyboard: exactly these SDL key symbols held, every other key up.
void HoldKeys(const std::vector<int>& keys);
// Two frames with nothing held, so no key reads as pressed or held afterwards.
void ReleaseAllKeys();
