// palette.h -- the colours a pixel-art source may use, one character each
#pragma once

#include "diagnostics.h"

#include <array>
#include <cstdint>
#include <string>

// Colour of one palette entry as RGBA bytes.
struct PaletteColour
{
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// A palette file: lines "<char> <RRGGBB or RRGGBBAA> <role and comment>", '#' starts a comment line.
// '.' is never defined here: it always means a transparent pixel.
class Palette
{
public:
    static const char TRANSPARENT = '.';

    // Reads the palette file; reports every malformed line and returns false if there was any.
    bool Load(const std::string& path, Diagnostics& diagnostics);

    // True for '.' and for every character the file defined.
    bool Has(char c) const;
    // The colour of a character; transparent black for '.'. Only valid when Has(c).
    PaletteColour Get(char c) const;

private:
    bool ParseLine(const std::string& line, const std::string& path, int lineNumber, Diagnostics& diagnostics);

    std::array<bool, 256> mDefined{};
    std::array<PaletteColour, 256> mColours{};
};
