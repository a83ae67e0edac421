// gif_output.cpp -- changed rectangles kept per frame, one colour table, giflib's LZW encoder
#include "common/gif_output.h"

#include <gif_lib.h>

#include <algorithm>
#include <climits>

namespace
{

// AddFrame gives each distinct colour a number and stores, per frame, only the rectangle that
// changed since the frame before. Encode turns these numbers into indices of one colour table
// shared by all frames, which is why the table is built only then, and hands the lines to giflib.
// The use counts gathered by AddFrame matter when there are more colours than the table holds and
// MedianCut has to choose. Encode changes none of this state, so it can be called again or between
// frames. ScalePixels is independent of the animation and enlarges plain RGBA pictures.
const int MAX_DELAY_CS = 65535;  // the largest delay a GIF frame can say

struct ColourUse
{
    uint32_t rgb;
    // Counts stored pixels, not shown ones: a pixel that keeps its colour over 50 frames adds 1.
    long long use;
};

// Channel 0 shifts by 16, 1 by 8 and 2 by 0, so channel 1 of 0x204060 is 0x40.
int Channel(uint32_t rgb, int channel) { return (rgb >> (16 - 8 * channel)) & 0xFF; }

// Alpha is dropped, so pixels differing only in alpha count as the same colour.
uint32_t PackRgb(const uint8_t* pixel) { return (uint32_t(pixel[0]) << 16) | (uint32_t(pixel[1]) << 8) | pixel[2]; }

// The channel (0 red, 1 green, 2 blue) over which a box of colours spreads most, and how far.
int WidestChannel(const std::vector<ColourUse>& box, int& spread)
{
    int widest = 0;
    // Starting below 0 lets even a box with a single colour yield a channel; on a tie the lower
    // channel wins.
    spread = -1;
    for (int channel = 0; channel < 3; ++channel)
    {
        int low = 255, high = 0;
        for (const ColourUse& colour : box)
        {
            low = std::min(low, Channel(colour.rgb, channel));
            high = std::max(high, Channel(colour.rgb, channel));
        }
        if (high - low > spread)
        {
            spread = high - low;
            widest = channel;
        }
    }
    return widest;
}

// Median cut weighted by how many pixels use each colour: the box that spreads widest is split
// where half its pixels lie on either side, until there are enough boxes or none can split.
std::vector<uint32_t> MedianCut(std::vector<ColourUse> colours, size_t count)
{
    std::vector<std::vector<ColourUse>> boxes(1, std::move(colours));
    while (boxes.size() < count)
    {
        size_t chosen = 0;
        int chosenSpread = 0, chosenChannel = 0;
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            int spread = 0;
            const int channel = WidestChannel(boxes[i], spread);
            if (boxes[i].size() > 1 && spread > chosenSpread)
            {
                chosen = i;
                chosenSpread = spread;
                chosenChannel = channel;
            }
        }
        // The colours are distinct, so a spread of 0 means that every box is down to one colour
        // and the table stays shorter than count.
        if (chosenSpread == 0)
            break;
        std::vector<ColourUse>& box = boxes[chosen];
        // The stable sort keeps colours with equal channel values in their earlier order, so the
        // same animation gives the same table on every run.
        std::stable_sort(box.begin(), box.end(),
                         [chosenChannel](const ColourUse& a, const ColourUse& b)
                         { return Channel(a.rgb, chosenChannel) < Channel(b.rgb, chosenChannel); });
        long long total = 0;
        for (const ColourUse& colour : box)
            total += colour.use;
        // Both sides keep at least one colour. Uses of 5, 1, 1, 1 cut after the first, as 5 * 2
        // already reaches the total of 8; uses of 1, 1, 1, 5 stop at 3, before the last.
        size_t cut = 1;
        long long below = box[0].use;
        while (cut + 1 < box.size() && below * 2 < total)
            below += box[cut++].use;
        // The upper part is copied before the box shrinks, and added last because push_back may
        // move the boxes and leave the reference dangling.
        std::vector<ColourUse> upper(box.begin() + cut, box.end());
        box.resize(cut);
        boxes.push_back(std::move(upper));
    }
    // The box's most used colour, not its mean: a colour that fills much of the picture (the
    // backdrop, a wall) stays exact, and only rarer shades beside it shift.
    std::vector<uint32_t> table;
    for (const std::vector<ColourUse>& box : boxes)
    {
        const ColourUse* most = &box[0];
        for (const ColourUse& colour : box)
            if (colour.use > most->use)
                most = &colour;
        table.push_back(most->rgb);
    }
    return table;
}

// Compares squared distances over the three channels. A colour that is in the table finds itself
// at distance 0; among equals the lowest index wins.
size_t Nearest(uint32_t rgb, const std::vector<uint32_t>& table)
{
    size_t best = 0;
    long long bestDistance = LLONG_MAX;
    for (size_t i = 0; i < table.size(); ++i)
    {
        long long distance = 0;
        for (int channel = 0; channel < 3; ++channel)
        {
            const long long d = Channel(rgb, channel) - Channel(table[i], channel);
            distance += d * d;
        }
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// giflib's output callback: UserData is the vector given to EGifOpen, and returning the full
// length tells giflib that the write succeeded.
int AppendBytes(GifFileType* gif, const GifByteType* bytes, int length)
{
    std::vector<uint8_t>* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

// Centiseconds from the start, rounded, so the delays add up to the animation's true length.
long long Centiseconds(long long ms) { return (ms + 5) / 10; }

// NETSCAPE2.0 application block: loop count 0, for ever.
bool PutLoopForever(GifFileType* gif)
{
    // The array has a closing zero byte, which is not part of the block, hence the length of 11
    // below. In LOOP, 1 is the sub-block's number and the two zeros are the 16-bit loop count.
    static const GifByteType NAME[] = "NETSCAPE2.0";
    static const GifByteType LOOP[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, NAME) == GIF_OK && EGifPutExtensionBlock(gif, 3, LOOP) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

}  // namespace

GifAnimation::GifAnimation(int width, int height, int scale)
    : mWidth(std::max(1, width)), mHeight(std::max(1, height)), mScale(std::clamp(scale, 1, MAX_SCALE))
{
}

// Numbers run from 0 without gaps and index both mColours and mColourUse, which must grow
// together. Equal numbers mean equal colours, so frames can be compared by number.
uint32_t GifAnimation::ColourNumber(uint32_t rgb)
{
    auto found = mNumberOf.find(rgb);
    if (found != mNumberOf.end())
        return found->second;
    const uint32_t number = static_cast<uint32_t>(mColours.size());
    mNumberOf.emplace(rgb, number);
    mColours.push_back(rgb);
    mColourUse.push_back(0);
    return number;
}

bool GifAnimation::AddFrame(const std::vector<uint8_t>& rgba, int durationMs)
{
    const size_t count = size_t(mWidth) * mHeight;
    // A picture of the wrong size is refused before anything changes, so the animation stays
    // usable.
    if (rgba.size() != count * 4)
        return false;
    std::vector<uint32_t> numbers(count);
    for (size_t i = 0; i < count; ++i)
        numbers[i] = ColourNumber(PackRgb(&rgba[i * 4]));

    // The rectangle around every pixel that differs from the frame before (all of the first).
    int left = mWidth, top = mHeight, right = -1, bottom = -1;
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
        {
            const size_t i = size_t(y) * mWidth + x;
            if (mPrevious.empty() || numbers[i] != mPrevious[i])
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    // The old end is the new start, so frames follow each other without gaps; a negative duration
    // counts as 0.
    const long long startMs = mEndMs;
    mEndMs += std::max(0, durationMs);
    // Nothing changed, so the last stored frame is just shown longer. There is one, because the
    // first picture always counts as changed throughout.
    if (right < 0)
    {
        mFrames.back().endMs = mEndMs;
        return true;
    }

    Frame frame;
    frame.left = left;
    frame.top = top;
    frame.width = right - left + 1;
    frame.height = bottom - top + 1;
    frame.startMs = startMs;
    frame.endMs = mEndMs;
    frame.pixels.reserve(size_t(frame.width) * frame.height);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
        {
            const size_t i = size_t(y) * mWidth + x;
            const bool same = !mPrevious.empty() && numbers[i] == mPrevious[i];
            // A rectangle can also cover pixels that stayed the same; the marker makes them
            // transparent in Encode, and they add nothing to the colour's use.
            frame.pixels.push_back(same ? UNCHANGED : numbers[i]);
            if (!same)
                ++mColourUse[numbers[i]];
        }
    mFrames.push_back(std::move(frame));
    // Comes after the loop above, which still compares against the older frame.
    mPrevious = std::move(numbers);
    return true;
}

// indexOf maps a colour number to its place in the table, and table holds three bytes per colour.
// Indices are single bytes, so the kept colours and the transparent entry together must not exceed
// 256.
void GifAnimation::BuildTable(std::vector<uint8_t>& indexOf, std::vector<uint8_t>& table) const
{
    std::vector<uint32_t> kept;
    indexOf.assign(mColours.size(), 0);
    if (mColours.size() <= static_cast<size_t>(MAX_EXACT_COLOURS))
    {
        kept = mColours;
        for (size_t i = 0; i < mColours.size(); ++i)
            indexOf[i] = static_cast<uint8_t>(i);
    }
    else
    {
        std::vector<ColourUse> uses;
        for (size_t i = 0; i < mColours.size(); ++i)
            uses.push_back(ColourUse{mColours[i], mColourUse[i]});
        kept = MedianCut(std::move(uses), MAX_EXACT_COLOURS);
        // A colour goes to the nearest kept one, which need not be the one chosen from its own
        // box.
        for (size_t i = 0; i < mColours.size(); ++i)
            indexOf[i] = static_cast<uint8_t>(Nearest(mColours[i], kept));
    }
    table.clear();
    for (uint32_t rgb : kept)
        for (int channel = 0; channel < 3; ++channel)
            table.push_back(static_cast<uint8_t>(Channel(rgb, channel)));
}

bool GifAnimation::Encode(std::vector<uint8_t>& out) const
{
    out.clear();
    if (mFrames.empty())
        return false;
    std::vector<uint8_t> indexOf, colours;
    BuildTable(indexOf, colours);
    // The transparent index follows the colours; the table is a power of two, at least 2, long.
    const int transparent = static_cast<int>(colours.size()) / 3;
    // Five colours take indices 0 to 4, the transparent one is 5, and the size doubles from 2 over
    // 4 to 8. Entries left over stay black.
    int tableSize = 2;
    while (tableSize < transparent + 1)
        tableSize *= 2;
    std::vector<GifColorType> entries(tableSize, GifColorType{0, 0, 0});
    for (int i = 0; i < transparent; ++i)
        entries[i] = GifColorType{colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2]};

    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendBytes, &error);
    if (!gif)
        return false;
    // May be null when memory runs out; the test is part of ok below, so the encoder is still
    // closed.
    ColorMapObject* map = GifMakeMapObject(tableSize, entries.data());
    // Asks for GIF89a, the version that has the loop, delay and transparency extensions.
    EGifSetGifVersion(gif, true);
    bool ok =
        map && EGifPutScreenDesc(gif, mWidth * mScale, mHeight * mScale, 8, 0, map) == GIF_OK && PutLoopForever(gif);
    std::vector<GifPixelType> line;
    for (size_t f = 0; ok && f < mFrames.size(); ++f)
    {
        const Frame& frame = mFrames[f];
        GraphicsControlBlock control;
        // The picture stays on screen after its delay, so transparent pixels of the next frame let
        // it show through.
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        // Rounding both ends, not the length, keeps errors from adding up: three frames of 16 ms
        // end at 2, 3 and 5, giving delays of 2, 1 and 2, where rounding each length would give 6
        // in all.
        control.DelayTime = static_cast<int>(
            std::min<long long>(MAX_DELAY_CS, Centiseconds(frame.endMs) - Centiseconds(frame.startMs)));
        // The first frame covers the whole picture and has nothing beneath it to show.
        control.TransparentColor = f == 0 ? NO_TRANSPARENT_COLOR : transparent;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        // The control extension has to come right before the image it applies to. The null colour
        // map makes the image use the shared table.
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
             EGifPutImageDesc(gif, frame.left * mScale, frame.top * mScale, frame.width * mScale, frame.height * mScale,
                              false, nullptr) == GIF_OK;
        line.resize(size_t(frame.width) * mScale);
        for (int y = 0; ok && y < frame.height; ++y)
        {
            for (int x = 0; x < frame.width; ++x)
            {
                const uint32_t number = frame.pixels[size_t(y) * frame.width + x];
                // UNCHANGED is a marker and not a colour number, so it must be tested before
                // indexOf is used.
                const GifPixelType index =
                    number == UNCHANGED ? static_cast<GifPixelType>(transparent) : indexOf[number];
                std::fill_n(line.begin() + size_t(x) * mScale, mScale, index);
            }
            // Each pixel was repeated mScale times along the line; writing the line mScale times
            // makes the square block.
            for (int copy = 0; ok && copy < mScale; ++copy)
                ok = EGifPutLine(gif, line.data(), static_cast<int>(line.size())) == GIF_OK;
        }
    }
    // Closing writes the trailer and frees the encoder, whether or not all went well.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    // giflib made its own copy for the screen description, so this one is freed here.
    GifFreeMapObject(map);
    // Callers never see half an animation: on failure the bytes already appended are dropped.
    if (!ok)
        out.clear();
    return ok;
}

// rgba must hold width * height pixels of four bytes. A scale of 1 or less gives back an unchanged
// copy.
std::vector<uint8_t> ScalePixels(const std::vector<uint8_t>& rgba, int width, int height, int scale)
{
    if (scale <= 1)
        return rgba;
    const size_t outWidth = size_t(width) * scale;
    std::vector<uint8_t> out(outWidth * height * scale * 4);
    for (int y = 0; y < height * scale; ++y)
        for (size_t x = 0; x < outWidth; ++x)
        {
            // Integer division finds the source pixel: at scale 3, output columns 6 to 8 all read
            // column 2.
            const uint8_t* from = &rgba[(size_t(y / scale) * width + x / scale) * 4];
            std::copy(from, from + 4, &out[(size_t(y) * outWidth + x) * 4]);
        }
    return out;
}
