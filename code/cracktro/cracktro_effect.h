// cracktro_effect.h -- base of the intro's small software effects that paint into an image's pixels
#pragma once

class Image;

class CracktroEffect
{
public:
    virtual ~CracktroEffect();

    // Advances the effect by one frame.
    virtual void Update() = 0;
    // Writes the effect into destImage's pixels; the caller uploads the image afterwards.
    virtual void Draw(Image* destImage) = 0;
};
