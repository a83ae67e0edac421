// palette.cpp -- reading palette files
#include "palette.h"

#include <fstream>
#include <sstream>

namespace
{

// Load goes through a palette file line by line and hands those that are neither blank nor
// comments to ParseLine, which checks the character, the colour and then duplicates, and records
// an entry only when all of them pass. Bad lines are reported and reading goes on, so one load
// shows them all. The two arrays are indexed by the character as an unsigned value, which makes
// Has and Get plain lookups. ParseHexByte needs two characters at the given position; ParseColour
// ensures this by testing the length first.
bool ParseHexByte(const std::string& text, size_t at, uint8_t& out)
{
    int value = 0;
    for (size_t i = at; i < at + 2; ++i)
    {
        char c = text[i];
        int digit = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
        if (digit < 0)
            return false;
        value = value * 16 + digit;
    }
    out = static_cast<uint8_t>(value);
    return true;
}

// "RRGGBB" is opaque; "RRGGBBAA" carries its own alpha.
bool ParseColour(const std::string& text, PaletteColour& out)
{
    if (text.size() != 6 && text.size() != 8)
        return false;
    // Set before the digits are read, so only a fourth pair replaces it: "80FF0040" gives 128,
    // 255, 0 with alpha 64.
    out.a = 255;
    return ParseHexByte(text, 0, out.r) && ParseHexByte(text, 2, out.g) && ParseHexByte(text, 4, out.b) &&
           (text.size() == 6 || ParseHexByte(text, 6, out.a));
}

std::string Quoted(char c) { return std::string("'") + c + "'"; }

}  // namespace

bool Palette::Load(const std::string& path, Diagnostics& diagnostics)
{
    std::ifstream in(path);
    if (!in)
    {
        diagnostics.Error(path, 0, "cannot read the palette file");
        return false;
    }
    bool ok = true;
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber)
    {
        // A file with CRLF line ends can leave the '\r' at the end of the line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // '#' in the first column always starts a comment, so it can never be a palette character.
        // With a space before it, the line goes to ParseLine and is an error.
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#')
            continue;
        ok = ParseLine(line, path, lineNumber, diagnostics) && ok;
    }
    return ok;
}

bool Palette::ParseLine(const std::string& line, const std::string& path, int lineNumber, Diagnostics& diagnostics)
{
    char c = line[0];
    // The length is tested before line[1] is read.
    if (c == ' ' || c == '\t' || line.size() < 2 || (line[1] != ' ' && line[1] != '\t'))
    {
        diagnostics.Error(path, lineNumber, "expected '<char> <RRGGBB or RRGGBBAA> <role>', one character first");
        return false;
    }
    if (c == TRANSPARENT)
    {
        diagnostics.Error(path, lineNumber, "'.' is always transparent and cannot be given a colour");
        return false;
    }
    // Plain char may be signed, and a negative value would index outside the arrays. The range 33
    // to 126 leaves out the space and the delete character.
    unsigned char index = static_cast<unsigned char>(c);
    if (index < 33 || index > 126)
    {
        diagnostics.Error(path, lineNumber, "palette characters must be printable ASCII");
        return false;
    }
    std::istringstream fields(line.substr(1));
    std::string hex;
    // Only the first word is taken; the role after it is ignored. With no word at all hex stays
    // empty and fails the length test in ParseColour.
    fields >> hex;
    PaletteColour colour;
    if (!ParseColour(hex, colour))
    {
        diagnostics.Error(path, lineNumber,
                          "colour of " + Quoted(c) + " must be RRGGBB or RRGGBBAA in hex, got '" + hex + "'");
        return false;
    }
    // The first definition stands; the second makes the load fail.
    if (mDefined[index])
    {
        diagnostics.Error(path, lineNumber, Quoted(c) + " is defined twice");
        return false;
    }
    mDefined[index] = true;
    mColours[index] = colour;
    return true;
}

bool Palette::Has(char c) const { return c == TRANSPARENT || mDefined[static_cast<unsigned char>(c)]; }

PaletteColour Palette::Get(char c) const
{
    if (c == TRANSPARENT)
        return PaletteColour();
    // An undefined character would give the same all-zero colour as '.', so only Has can tell the
    // two apart.
    return mColours[static_cast<unsigned char>(c)];
}
