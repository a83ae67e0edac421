// intro_pictures.h -- the painters of the intro's pictures
#pragma once

#include "picture.h"

// A logo and the shape that its colour-cycling outline is stamped from (same size).
struct LogoPictures
{
    Picture logo;
    Picture outline;
};

// 320 x 176: starry dusk sky, a striped setting sun behind mountains, a neon grid floor.
Picture PaintBackground();

// The name in round chrome letters: blue sky above the horizon line, gold below.
LogoPictures PaintChromeLogo();

// The name in slanted block letters with a sliced fire gradient.
LogoPictures PaintFireLogo();

// A full-width bar of horizontal colour bands, bright in the middle.
Picture PaintRasterBar();
