// png_io.h -- reading and writing RGBA PNG files for tests and golden images
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture as tightly packed RGBA bytes, row by row from the top.
struct PngImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    // The four bytes of one pixel; x and y must be inside the picture.
    const uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    // One pixel packed as 0xRRGGBBAA, handy for comparisons in tests.
    uint32_t PixelRgba(int x, int y) const;
};

// Reads any PNG (palette, grey, 16-bit, with or without alpha) converted to 8-bit RGBA.
// False, with out left empty, when the file is missing or not a valid PNG.
bool ReadPng(const std::string& path, PngImage& out);

// Writes width x height RGBA bytes as an 8-bit RGBA PNG. False when the file cannot be written
// or the size does not match the bytes.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
bool WritePng(const std::string& path, const PngImage& image);
