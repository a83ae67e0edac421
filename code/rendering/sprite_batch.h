// sprite_batch.h -- many copies of small images drawn with one vertex-array call per image
#pragma once

#include <map>
#include <utility>
#include <vector>

class Image;

// Collects copies of images at virtual-screen positions (top-left corners) and draws them
// grouped by image: one texture bind and one glDrawArrays per distinct image. Meant for the
// 8 x 8 tiles: texture coordinates span the whole texture, so images must have power-of-two
// sides. The images stay owned by the image cache. A batch is built, drawn once and discarded.
class SpriteBatch
{
public:
    SpriteBatch();
    ~SpriteBatch();

    // Queues a copy of the image at (x, y); a position added twice is drawn twice. A null image
    // is ignored.
    void Add(Image* image, int x, int y);
    // Draws everything queued, in whatever blend mode image drawing last selected; the queue is
    // kept. Leaves the image drawing state reset (Image::ResetBoundTexture).
    void Draw();

    // The steps of Draw, for vertex arrays kept elsewhere (the level's tile passes). BeginDraw sets
    // up texturing, alpha test and blending; DrawQuads binds the texture and draws count quads from
    // client-side arrays of 8 floats per quad; EndDraw turns the vertex array off and resets the
    // image drawing state.
    static void BeginDraw();
    static void DrawQuads(unsigned int textureId, const float* vertices, const float* texCoords, int count);
    static void EndDraw();
    // Writes the 8 floats of one quad as DrawQuads reads them: the corners of a w x h rectangle at
    // (x, y), clockwise from its top-left.
    static void SetQuadCorners(float* corners, float x, float y, float w, float h);

private:
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;
    static void BindTexture(unsigned int textureId);
    static void DrawCopies(const Image* image, const std::vector<std::pair<int, int>>& positions);

    std::map<Image*, std::vector<std::pair<int, int>>> mBatches;  // positions in order of Add
};
