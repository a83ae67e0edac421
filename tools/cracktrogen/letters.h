// letters.h -- the six letters of the game's name as strokes, drawn into masks in two lettering styles
#pragma once

#include <string>

#include "picture.h"

// How a word is lettered.
struct LetterStyle
{
    bool square;      // square pen (sharp corners) instead of a round one
    float unitX;      // pixels per stroke unit across (letters are 4 units wide)
    float unitY;      // pixels per stroke unit down (letters are 6 units tall)
    float penRadius;  // half the stroke thickness, pixels
    float slant;      // pixels the top moves right per pixel of height (0 = upright)
    int spacing;      // pixels between letters
    int margin;       // transparent border around the word, room for outlines
};

// Draws word (letters T, A, V, R, I, N; others are skipped) into a mask just big enough for it
// plus the style's margin.
ShapeMask LetterWord(const std::string& word, const LetterStyle& style);
