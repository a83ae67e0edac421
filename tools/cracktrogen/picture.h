// picture.h -- an RGBA pixel grid for the intro picture generator, written out as PNG with libpng
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgba
{
    uint8_t r, g, b, a;
};

// Mixes two colours: t = 0 gives a, t = 1 gives b (t is clamped).
Rgba MixColor(Rgba a, Rgba b, float t);

// Picks a colour on a gradient of evenly spaced stops, t from 0 (first stop) to 1 (last stop).
Rgba GradientColor(const std::vector<Rgba>& stops, float t);

class Picture
{
public:
    Picture(int sizeX, int sizeY);  // fully transparent

    int GetSizeX() const { return mSizeX; }
    int GetSizeY() const { return mSizeY; }
    bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < mSizeX && y < mSizeY; }

    Rgba Get(int x, int y) const;                        // transparent outside
    void Set(int x, int y, Rgba color);                  // ignored outside
    void Blend(int x, int y, Rgba color, float amount);  // mixes the colour's rgb in, keeps alpha

    // Writes the picture as an 8-bit RGBA PNG, creating missing folders, unless the file already
    // holds these bytes; false on failure.
    bool SavePng(const std::string& path) const;

private:
    int mSizeX;
    int mSizeY;
    std::vector<Rgba> mPixels;
};

// A yes/no grid of the same kind, used for letter shapes and outlines.
class ShapeMask
{
public:
    ShapeMask(int sizeX, int sizeY);

    int GetSizeX() const { return mSizeX; }
    int GetSizeY() const { return mSizeY; }
    bool Get(int x, int y) const;  // false outside
    void Set(int x, int y, bool on);

    // The ring of pixels within radius (square neighbourhood) of the shape but not in it.
    ShapeMask Ring(int radius) const;

private:
    int mSizeX;
    int mSizeY;
    std::vector<uint8_t> mBits;
};
