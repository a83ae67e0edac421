// sprite_batch.cpp -- tile copies grouped by image, drawn from client-side vertex arrays
#include "rendering/sprite_batch.h"

#include "platform/platform.h"
#include "rendering/image.h"
#include "utils/assert.h"

#include <GL/gl.h>

// Groups queued positions by image and, when drawn, expands each image's list into one vertex
// array and one texture-coordinate array for a single quad call. Draw runs BeginDraw, DrawCopies
// for each image, then EndDraw, and DrawCopies hands its arrays to DrawQuads. Callers with their
// own arrays need the same order, because DrawQuads sets neither the colour nor blending and turns
// on the vertex array that EndDraw turns off.
SpriteBatch::SpriteBatch() {}

SpriteBatch::~SpriteBatch() {}

void SpriteBatch::Add(Image* image, int x, int y)
{
    if (!image)
        return;
    mBatches[image].push_back(std::make_pair(x, y));
}

void SpriteBatch::Draw()
{
    BeginDraw();
    // The map is ordered by pointer, so images are drawn in address order, not in order of Add;
    // only copies of the same image overlap in a dependable order.
    for (std::map<Image*, std::vector<std::pair<int, int>>>::const_iterator it = mBatches.begin(); it != mBatches.end();
         ++it)
        DrawCopies(it->first, it->second);
    EndDraw();
}

void SpriteBatch::BeginDraw()
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0);
    glEnable(GL_BLEND);
    ASSERT(glGetError() == GL_NO_ERROR);
    // The blend function stays whatever image drawing selected last.
    glColor4f(1, 1, 1, 1);
}

void SpriteBatch::EndDraw()
{
    // The texture-coordinate array may stay on: nothing else draws from arrays.
    glDisableClientState(GL_VERTEX_ARRAY);
    // Textures were bound behind the image drawing state's back.
    Image::ResetBoundTexture();
}

void SpriteBatch::BindTexture(unsigned int textureId)
{
    glBindTexture(GL_TEXTURE_2D, textureId);
    ASSERT(glGetError() == GL_NO_ERROR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, TextureEdgeClamp());
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, TextureEdgeClamp());
    ASSERT(glGetError() == GL_NO_ERROR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    ASSERT(glGetError() == GL_NO_ERROR);
}

void SpriteBatch::DrawQuads(unsigned int textureId, const float* vertices, const float* texCoords, int count)
{
    BindTexture(textureId);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(4 * count));
    ASSERT(glGetError() == GL_NO_ERROR);
}

// With x 16, y 8 and an 8 x 8 size the corners are (16, 8), (24, 8), (24, 16) and (16, 16).
void SpriteBatch::SetQuadCorners(float* corners, float x, float y, float w, float h)
{
    corners[0] = x;
    corners[1] = y;
    corners[2] = x + w;
    corners[3] = y;
    corners[4] = x + w;
    corners[5] = y + h;
    corners[6] = x;
    corners[7] = y + h;
}

void SpriteBatch::DrawCopies(const Image* image, const std::vector<std::pair<int, int>>& positions)
{
    const size_t n = positions.size();
    const int w = image->GetSizeX();
    const int h = image->GetSizeY();
    // Float corners (exact for any pixel position): WebGL has no integer vertex arrays.
    GLfloat* vertices = new GLfloat[8 * n];
    GLfloat* texCoords = new GLfloat[8 * n];
    // Same corner order as SetQuadCorners; a different one would turn or mirror the image.
    static const GLfloat CORNERS[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (size_t i = 0; i < n; i++)
    {
        const GLfloat x = static_cast<GLfloat>(positions[i].first);
        const GLfloat y = static_cast<GLfloat>(positions[i].second);
        SetQuadCorners(vertices + 8 * i, x, y, static_cast<GLfloat>(w), static_cast<GLfloat>(h));
        for (int k = 0; k < 8; k++)
            texCoords[8 * i + k] = CORNERS[k];
    }
    DrawQuads(image->GetTextureId(), vertices, texCoords, static_cast<int>(n));
    // glDrawArrays has read the client-side arrays by the time it returns, so they can be freed
    // here.
    delete[] vertices;
    delete[] texCoords;
}
