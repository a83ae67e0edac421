// background.cpp -- the intro background: dusk sky with stars, a striped sun sinking behind two
// mountain ridges, and a neon grid floor running to the horizon
#include <cmath>
#include <cstdint>

#include "intro_pictures.h"

namespace
{

const int SIZE_X = 320;
const int SIZE_Y = 176;
const int HORIZON = 98;  // first row of the floor
const int SUN_X = 160;
const int SUN_Y = HORIZON - 4;  // centre of the sun, just above the horizon
const int SUN_RADIUS = 27;

// Fixed-seed generator, so every build paints the same sky.
struct Dice
{
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    float Unit() { return static_cast<float>(Next() & 0xffff) / 65535.0f; }
};

// 4 x 4 ordered dither thresholds, for the stepped look of a low-colour palette.
const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Rounds a colour to steps of 16 per channel, dithered by position.
Rgba Dither(Rgba c, int x, int y)
{
    float threshold = (BAYER[y & 3][x & 3] + 0.5f) / 16.0f;
    auto step = [threshold](uint8_t v)
    {
        float level = v / 16.0f;
        int low = static_cast<int>(level);
        int out = (level - low > threshold ? low + 1 : low) * 16;
        return static_cast<uint8_t>(out > 255 ? 255 : out);
    };
    return Rgba{step(c.r), step(c.g), step(c.b), 255};
}

void PaintSky(Picture& picture)
{
    const std::vector<Rgba> stops = {
        {4, 2, 14, 255}, {10, 8, 38, 255}, {30, 14, 74, 255}, {86, 26, 104, 255}, {170, 58, 122, 255}};
    for (int y = 0; y < HORIZON; y++)
        for (int x = 0; x < SIZE_X; x++)
        {
            // A soft glow around the sun warms the sky near the horizon.
            float dx = static_cast<float>(x - SUN_X), dy = static_cast<float>(y - SUN_Y) * 1.6f;
            float glow = std::exp(-(dx * dx + dy * dy) / (2.0f * 70.0f * 70.0f)) * 0.45f;
            Rgba c = GradientColor(stops, std::pow(static_cast<float>(y) / HORIZON, 1.5f));
            c = MixColor(c, Rgba{255, 110, 150, 255}, glow * (static_cast<float>(y) / HORIZON));
            picture.Set(x, y, Dither(c, x, y));
        }
}

void PaintStars(Picture& picture)
{
    Dice dice = {20240611u};
    for (int i = 0; i < 170; i++)
    {
        int x = dice.Below(SIZE_X);
        // More stars high up, where the sky is darkest.
        int y = static_cast<int>(dice.Unit() * dice.Unit() * (HORIZON - 18));
        float bright = 0.35f + 0.65f * dice.Unit() * (1.0f - static_cast<float>(y) / HORIZON);
        const Rgba tints[] = {{255, 255, 255, 255}, {180, 200, 255, 255}, {255, 230, 190, 255}};
        Rgba tint = tints[dice.Below(3)];
        picture.Blend(x, y, tint, bright);
        if (i % 23 == 0)  // the odd bright star gets a twinkle cross
        {
            picture.Set(x, y, Rgba{255, 255, 255, 255});
            const int arms[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            for (const auto& arm : arms)
                picture.Blend(x + arm[0], y + arm[1], tint, 0.55f);
        }
    }
}

// Top of the sun is hot yellow, the bottom pink; the lower half is cut by widening gaps.
void PaintSun(Picture& picture)
{
    const std::vector<Rgba> stops = {{255, 240, 120, 255}, {255, 170, 70, 255}, {255, 70, 130, 255}};
    for (int y = SUN_Y - SUN_RADIUS; y <= SUN_Y + SUN_RADIUS && y < HORIZON; y++)
    {
        int below = y - (SUN_Y - SUN_RADIUS / 3);
        if (below >= 0)
        {
            int band = below % 7;
            int gap = 1 + below / 9;
            if (band < gap)
                continue;
        }
        for (int x = SUN_X - SUN_RADIUS; x <= SUN_X + SUN_RADIUS; x++)
        {
            float dx = static_cast<float>(x - SUN_X) + 0.5f, dy = static_cast<float>(y - SUN_Y) + 0.5f;
            if (dx * dx + dy * dy > static_cast<float>(SUN_RADIUS * SUN_RADIUS))
                continue;
            float t = static_cast<float>(y - (SUN_Y - SUN_RADIUS)) / static_cast<float>(2 * SUN_RADIUS);
            picture.Set(x, y, Dither(GradientColor(stops, t * 1.6f), x, y));
        }
    }
}

// A ridge line from a few summed waves; everything below it down to the horizon is mountain.
void PaintRidge(Picture& picture, int baseHeight, float roughness, float phase, Rgba body, Rgba rim)
{
    for (int x = 0; x < SIZE_X; x++)
    {
        float fx = static_cast<float>(x);
        float h = baseHeight +
                  roughness * (std::sin(fx * 0.021f + phase) * 0.55f + std::sin(fx * 0.057f + phase * 2.1f) * 0.3f +
                               std::sin(fx * 0.131f + phase * 0.7f) * 0.15f);
        // Keep the middle low so the sun shows between the ridges.
        float centre = std::fabs(fx - SUN_X) / 90.0f;
        h *= 0.35f + 0.65f * std::fmin(1.0f, centre);
        int top = HORIZON - static_cast<int>(h);
        for (int y = top; y < HORIZON; y++)
            picture.Set(x, y, y == top ? rim : body);
    }
}

void PaintFloor(Picture& picture)
{
    for (int y = HORIZON; y < SIZE_Y; y++)
        for (int x = 0; x < SIZE_X; x++)
        {
            float t = static_cast<float>(y - HORIZON) / (SIZE_Y - HORIZON);
            Rgba c = MixColor(Rgba{44, 10, 60, 255}, Rgba{12, 3, 22, 255}, std::sqrt(t));
            picture.Set(x, y, c);
        }

    // Cross lines: equal steps of depth, so they crowd together towards the horizon.
    const Rgba line = {230, 60, 190, 255};
    for (float depth = 1.0f; depth < 14.0f; depth += 1.0f)
    {
        int y = HORIZON + static_cast<int>(150.0f / (depth + 0.8f));
        if (y >= SIZE_Y)
            continue;
        float strength = std::fmin(0.8f, 0.15f + static_cast<float>(y - HORIZON) / 50.0f);
        for (int x = 0; x < SIZE_X; x++)
            picture.Blend(x, y, line, strength);
    }
    // Long lines running to the vanishing point on the horizon, drawn as unbroken lines.
    for (int lane = -12; lane <= 12; lane++)
    {
        float endX = static_cast<float>(lane * 36), endY = static_cast<float>(SIZE_Y - HORIZON);
        int steps = static_cast<int>(std::fmax(std::fabs(endX), endY));
        for (int i = 1; i <= steps; i++)
        {
            float spread = static_cast<float>(i) / steps;
            int x = SUN_X + static_cast<int>(std::lround(endX * spread));
            int y = HORIZON + static_cast<int>(std::lround(endY * spread));
            if (y > HORIZON && y < SIZE_Y)
                picture.Blend(x, y, line, std::fmin(0.8f, spread * spread * 3.0f));
        }
    }
    // The horizon itself glows.
    for (int x = 0; x < SIZE_X; x++)
    {
        picture.Set(x, HORIZON, Rgba{255, 150, 210, 255});
        picture.Blend(x, HORIZON + 1, Rgba{255, 120, 200, 255}, 0.5f);
    }
}

}  // namespace

Picture PaintBackground()
{
    Picture picture(SIZE_X, SIZE_Y);
    PaintSky(picture);
    PaintStars(picture);
    PaintSun(picture);
    PaintRidge(picture, 17, 9.0f, 1.3f, Rgba{46, 14, 70, 255}, Rgba{120, 50, 130, 255});
    PaintRidge(picture, 9, 6.0f, 4.2f, Rgba{22, 6, 36, 255}, Rgba{80, 24, 96, 255});
    PaintFloor(picture);
    return picture;
}
