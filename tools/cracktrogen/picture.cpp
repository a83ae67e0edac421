// picture.cpp -- RGBA pixel grids and their PNG output
#include "picture.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

// Colour mixing plus two pixel grids, one of RGBA colours and one of yes/no bits. Both grids store
// their pixels row by row, at index y * width + x. Get and Set check the bounds, so Blend and Ring
// can reach past the border without harm, while SavePng hands whole stored rows straight to
// libpng.
Rgba MixColor(Rgba a, Rgba b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    // The subtraction is done in int, so fading downwards works too; adding 0.5 makes the cut to a
    // whole number round: 100 to 20 at 0.3 gives 76.5, stored as 76.
    auto mix = [t](uint8_t from, uint8_t to) { return static_cast<uint8_t>(from + (to - from) * t + 0.5f); };
    return Rgba{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

Rgba GradientColor(const std::vector<Rgba>& stops, float t)
{
    // A single stop has no neighbour to mix with, and the index below would become -1. The list
    // must hold at least one stop.
    if (stops.size() == 1)
        return stops[0];
    float position = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(stops.size() - 1);
    // Capped so that index + 1 exists: with 5 stops, t = 0.6 gives position 2.4, which is stop 2
    // mixed 0.4 towards stop 3, and t = 1 gives index 3 with a full mix to stop 4.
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
    // MixColor has mixed the alpha as well, so the old one is put back; a transparent pixel stays
    // transparent.
    mixed.a = old.a;
    Set(x, y, mixed);
}

namespace
{

// Creates every folder on the way to the file; existing ones are fine.
void MakeParentFolders(const std::string& path)
{
    // Starts at 1 so the leading slash of an absolute path is not taken for a folder. "a/b/c.png"
    // makes "a", then "a/b"; a folder that cannot be made shows up when the file is opened.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
}

}  // namespace

bool Picture::SavePng(const std::string& path) const
{
    MakeParentFolders(path);
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error in the calls below by jumping back to this setjmp, which then
    // returns non-zero and enters the cleanup.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, mSizeX, mSizeY, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The cast relies on Rgba being four bytes in the order r, g, b, a, just as the PNG row wants
    // them.
    for (int y = 0; y < mSizeY; y++)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&mPixels[static_cast<size_t>(y) * mSizeX]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a write error may only show here.
    return fclose(file) == 0;
}

Mask::Mask(int sizeX, int sizeY) : mSizeX(sizeX), mSizeY(sizeY), mBits(static_cast<size_t>(sizeX) * sizeY, 0) {}

bool Mask::Get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= mSizeX || y >= mSizeY)
        return false;
    return mBits[static_cast<size_t>(y) * mSizeX + x] != 0;
}

void Mask::Set(int x, int y, bool on)
{
    if (x >= 0 && y >= 0 && x < mSizeX && y < mSizeY)
        mBits[static_cast<size_t>(y) * mSizeX + x] = on ? 1 : 0;
}

Mask Mask::Ring(int radius) const
{
    // Hits go into a separate mask; set in the shape itself, they would count as shape for later
    // pixels and the ring would keep growing.
    Mask ring(mSizeX, mSizeY);
    for (int y = 0; y < mSizeY; y++)
        for (int x = 0; x < mSizeX; x++)
        {
            if (Get(x, y))
                continue;
            // Radius 2 searches a 5 x 5 square and stops at the first hit. The ring is cut off at
            // the mask's border, so the shape needs a margin of radius pixels.
            bool near = false;
            for (int dy = -radius; dy <= radius && !near; dy++)
                for (int dx = -radius; dx <= radius && !near; dx++)
                    near = Get(x + dx, y + dy);
            ring.Set(x, y, near);
        }
    return ring;
}
