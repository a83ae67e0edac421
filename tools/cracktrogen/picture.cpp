// picture.cpp -- RGBA pixel grids and their PNG output
#include "picture.h"

#include <algorithm>

#include "common/png_output.h"

Rgba MixColor(Rgba a, Rgba b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    // The channels widen to int, so to - from may be negative when a channel gets darker. Adding
    // 0.5 before the cast rounds to nearest: from 0 to 255 at t = 0.5 gives 127.5 + 0.5 = 128.
    auto mix = [t](uint8_t from, uint8_t to) { return static_cast<uint8_t>(from + (to - from) * t + 0.5f); };
    return Rgba{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

Rgba GradientColor(const std::vector<Rgba>& stops, float t)
{
    // A single stop has no pair to mix, and the index below would come out as -1. The list must
    // not be empty.
    if (stops.size() == 1)
        return stops[0];
    float position = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(stops.size() - 1);
    // Capped at the last pair so that index + 1 stays valid at t = 1: with five stops, position 4
    // gives index 3 and weight 1, which is the last stop.
    int index = std::min(static_cast<int>(position), static_cast<int>(stops.size()) - 2);
    return MixColor(stops[index], stops[index + 1], position - static_cast<float>(index));
}

Picture::Picture(int sizeX, int sizeY)
    : mSizeX(sizeX), mSizeY(sizeY), mPixels(static_cast<size_t>(sizeX) * sizeY, Rgba{0, 0, 0, 0})
{
}

Rgba Picture::Get(int x, int y) const
{
    if (!IsInside(x, y))
        return Rgba{0, 0, 0, 0};
    return mPixels[static_cast<size_t>(y) * mSizeX + x];
}

void Picture::Set(int x, int y, Rgba color)
{
    if (IsInside(x, y))
        mPixels[static_cast<size_t>(y) * mSizeX + x] = color;
}

void Picture::Blend(int x, int y, Rgba color, float amount)
{
    if (!IsInside(x, y))
        return;
    Rgba old = Get(x, y);
    Rgba mixed = MixColor(old, color, amount);
    // MixColor mixes alpha too, so the old value is put back; blending onto a fully transparent
    // pixel leaves it invisible.
    mixed.a = old.a;
    Set(x, y, mixed);
}

bool Picture::SavePng(const std::string& path) const
{
    std::vector<uint8_t> rgba;
    rgba.reserve(mPixels.size() * 4);
    for (const Rgba& pixel : mPixels)
        rgba.insert(rgba.end(), {pixel.r, pixel.g, pixel.b, pixel.a});
    std::vector<uint8_t> png;
    return EncodePng(mSizeX, mSizeY, rgba, png) && WriteIfChanged(path, png) != WriteResult::FAILED;
}

ShapeMask::ShapeMask(int sizeX, int sizeY) : mSizeX(sizeX), mSizeY(sizeY), mBits(static_cast<size_t>(sizeX) * sizeY, 0)
{
}

bool ShapeMask::Get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= mSizeX || y >= mSizeY)
        return false;
    return mBits[static_cast<size_t>(y) * mSizeX + x] != 0;
}

void ShapeMask::Set(int x, int y, bool on)
{
    if (x >= 0 && y >= 0 && x < mSizeX && y < mSizeY)
        mBits[static_cast<size_t>(y) * mSizeX + x] = on ? 1 : 0;
}

// The result keeps this mask's size, so a shape closer to the border than radius gets a clipped
// ring. One lone pixel with radius 2 yields its 5 x 5 square less itself, 24 pixels.
ShapeMask ShapeMask::Ring(int radius) const
{
    ShapeMask ring(mSizeX, mSizeY);
    for (int y = 0; y < mSizeY; y++)
        for (int x = 0; x < mSizeX; x++)
        {
            if (Get(x, y))
                continue;
            bool near = false;
            for (int dy = -radius; dy <= radius && !near; dy++)
                for (int dx = -radius; dx <= radius && !near; dx++)
                    near = Get(x + dx, y + dy);
            // Written to a separate mask, because marking pixels in the scanned one would make the
            // ring grow from itself.
            ring.Set(x, y, near);
        }
    return ring;
}
