// gif_output.h -- an animated GIF built frame by frame from RGBA pixels
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Frames are kept as the rectangle that changed since the frame before, with the unchanged
// pixels inside it left transparent, so a picture where little moves stays small. The colour
// table is one for the whole animation, built from every frame when it is encoded: exact while
// the frames hold no more than MAX_EXACT_COLOURS colours, else a median cut of them weighted by
// use, each part kept as its most used colour and every other colour drawn in the nearest kept. It loops for ever.
class GifAnimation
{
public:
    // One index stays free for the transparent pixels of the changed rectangles.
    static constexpr int MAX_EXACT_COLOURS = 255;
    static constexpr int MAX_SCALE = 8;

    // width x height pixels per frame, written scale times larger (nearest neighbour).
    GifAnimation(int width, int height, int scale);

    // Appends a frame of width * height RGBA bytes (alpha ignored) shown for durationMs; a frame
    // the same as the one before only lengthens that one. False when the size does not match.
    bool AddFrame(const std::vector<uint8_t>& rgba, int durationMs);

    // The whole file in memory. False when there is no frame or giflib fails.
    bool Encode(std::vector<uint8_t>& out) const;

    int GetFrameCount() const { return static_cast<int>(mFrames.size()); }
    int GetColourCount() const { return static_cast<int>(mColours.size()); }  // distinct colours seen

private:
    static constexpr uint32_t UNCHANGED = 0xFFFFFFFFu;

    // A changed rectangle: colour numbers (into mColours) or UNCHANGED, row by row.
    struct Frame
    {
        int left = 0, top = 0, width = 0, height = 0;
        std::vector<uint32_t> pixels;
        long long startMs = 0, endMs = 0;
    };

    uint32_t ColourNumber(uint32_t rgb);
    // Each colour number's index in the table that is written, and that table (RGB triples).
    void BuildTable(std::vector<uint8_t>& indexOf, std::vector<uint8_t>& table) const;

    int mWidth, mHeight, mScale;
    std::vector<uint32_t> mColours;                    // 0xRRGGBB by colour number, in order of first sight
    std::unordered_map<uint32_t, uint32_t> mNumberOf;  // 0xRRGGBB -> colour number
    std::vector<long long> mColourUse;                 // pixels written in each colour, over all frames
    std::vector<uint32_t> mPrevious;                   // the last frame as colour numbers
    std::vector<Frame> mFrames;
    long long mEndMs = 0;
};

// Pixels of width x height RGBA bytes made scale times larger, each pixel a scale x scale block.
std::vector<uint8_t> ScalePixels(const std::vector<uint8_t>& rgba, int width, int height, int scale);
