// render_sys.cpp -- the window, the fixed virtual screen scaled into it, and the content caches
#include "rendering/render_sys.h"

#include "platform/platform.h"
#include "rendering/animation.h"
#include "rendering/image_cache.h"
#include "utils/assert.h"
#include "utils/math.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>

const float BORDER_COLOR[4] = {124.0f / 255.0f, 112.0f / 255.0f, 218.0f / 255.0f, 1.0f};

RenderSys* RenderSys::sInstance = nullptr;

RenderSys::RenderSys()
    : mScreen(nullptr), mVirtualSizeX(0), mVirtualSizeY(0), mWindowSizeX(0), mWindowSizeY(0),
      mFullscreen(false), mClearColor{0.0f, 0.0f, 0.0f}, mViewportX(0), mViewportY(0), mViewportSizeX(0),
      mViewportSizeY(0), mScale(0), mScreenTexture(0), mScreenTextureSizeX(0), mScreenTextureSizeY(0), mShown(false),
      mCopiedInWindow(false)
{
}

RenderSys::~RenderSys()
{
    // The surface belongs to SDL; it goes with SDL_Quit.
    mScreen = nullptr;
    // The caches go in this order: the images, then the animations that refer to them.
    mImageCache.reset();
    mAnimationCache.reset();
    DeleteScreenTexture();
}

bool RenderSys::Create()
{
    if (sInstance)
        return true;
    RenderSys* renderSys = new RenderSys();
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0)
    {
        std::printf("%s\n", SDL_GetError());
        std::fflush(stdout);
        delete renderSys;
        return false;
    }
    renderSys->mImageCache.reset(new ImageCache());
    renderSys->mAnimationCache.reset(new AnimationCache());
    sInstance = renderSys;
    return true;
}

RenderSys* RenderSys::Get() { return sInstance; }

void RenderSys::Destroy()
{
    delete sInstance;
    sInstance = nullptr;
}

bool RenderSys::SetVideoMode(int virtualSizeX, int virtualSizeY, int windowSizeX, int windowSizeY, bool fullscreen)
{
    mVirtualSizeX = virtualSizeX;
    mVirtualSizeY = virtualSizeY;
    mWindowSizeX = windowSizeX;
    mWindowSizeY = windowSizeY;
    mFullscreen = fullscreen;

    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Nothing is drawn with a depth or stencil test; without the buffers the driver neither keeps
    // nor clears them.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // The frame's texture belongs to the context of the window being replaced.
    DeleteScreenTexture();
    // SDL keeps the video surface itself; dropping our reference is all there is to release.
    mScreen = nullptr;
    Uint32 flags = SDL_OPENGL | (fullscreen ? SDL_FULLSCREEN : 0);
    mScreen = SDL_SetVideoMode(windowSizeX, windowSizeY, 0, flags);
    if (!mScreen)
        return false;

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    CreateScreenTexture();
    ASSERT(glGetError() == GL_NO_ERROR);
    return true;
}

// Empty, nearest-filtered, without alpha: the copy is opaque whatever the back buffer's alpha holds.
// The binding image drawing recorded is left as it was.
void RenderSys::CreateScreenTexture()
{
    mScreenTextureSizeX = NextPowerOfTwo(mVirtualSizeX);
    mScreenTextureSizeY = NextPowerOfTwo(mVirtualSizeY);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, mScreenTextureSizeX, mScreenTextureSizeY, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    mScreenTexture = texture;
}

void RenderSys::DeleteScreenTexture()
{
    if (mScreenTexture != 0)
    {
        GLuint texture = mScreenTexture;
        glDeleteTextures(1, &texture);
    }
    mScreenTexture = 0;
}

// The largest whole scale that fits, centred; a window smaller than the virtual screen gets scale 0
// and shows only the border.
void RenderSys::ComputeViewport()
{
    int scaleY = mVirtualSizeY > 0 ? mWindowSizeY / mVirtualSizeY : 0;
    int scaleX = mVirtualSizeX > 0 ? mWindowSizeX / mVirtualSizeX : 0;
    mScale = scaleY < scaleX ? scaleY : scaleX;
    mViewportSizeX = mVirtualSizeX * mScale;
    mViewportSizeY = mVirtualSizeY * mScale;
    mViewportX = (mWindowSizeX - mViewportSizeX) / 2;
    mViewportY = (mWindowSizeY - mViewportSizeY) / 2;
}

namespace
{

// Clears the window pixels of columns x0 .. x1 and rows y0 .. y1 (ends excluded, rows counted from
// the top, either corner first), as far as they lie in a window of h rows: the pixels a quad with
// those corners covers.
void ClearWindowRect(int x0, int y0, int x1, int y1, int w, int h)
{
    const int left = std::max(0, std::min(x0, x1)), right = std::min(w, std::max(x0, x1));
    const int top = std::max(0, std::min(y0, y1)), bottom = std::min(h, std::max(y0, y1));
    if (left >= right || top >= bottom)
        return;
    glScissor(left, h - bottom, right - left, bottom - top);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

// Four rectangles around the game area, in window pixels with y downwards, cleared in the border
// colour: a clear needs no blending state and no shader of the driver's.
void RenderSys::DrawBorderBands(int areaX, int areaY, int areaSizeX, int areaSizeY)
{
    const int w = mWindowSizeX, h = mWindowSizeY;
    const int x = areaX, y = areaY;
    const int sx = areaSizeX, sy = areaSizeY;

    glViewport(0, 0, w, h);
    glClearColor(BORDER_COLOR[0], BORDER_COLOR[1], BORDER_COLOR[2], BORDER_COLOR[3]);
    glEnable(GL_SCISSOR_TEST);
    ClearWindowRect(0, 0, w, y, w, h);       // top
    ClearWindowRect(0, sy + y, w, h, w, h);  // bottom
    ClearWindowRect(0, y, x, h, w, h);       // left
    ClearWindowRect(x + sx, 0, w, h, w, h);  // right
    glDisable(GL_SCISSOR_TEST);
    glClearColor(mClearColor[0], mClearColor[1], mClearColor[2], 1.0f);
    ASSERT(glGetError() == GL_NO_ERROR);
}

// True when the bands and the copy drawn at the area's left and bottom (OpenGL window coordinates)
// cover the whole window, so that nothing of the frame before shows. The bands place the area from
// the top of the window, the copy from the bottom: with an odd vertical margin one row between
// them stays uncovered.
bool RenderSys::BandsAndCopyCoverWindow(int areaX, int areaY, int areaSizeX, int areaSizeY, int copySizeX,
                                        int copySizeY) const
{
    const int w = mWindowSizeX, h = mWindowSizeY;
    if (areaX < 0 || areaY < 0 || areaSizeX < 0 || areaSizeY < 0 || areaX + areaSizeX > w || areaY + areaSizeY > h)
        return false;
    if (areaSizeX == 0 || areaSizeY == 0)
        return true;  // the bands alone cover the window
    // The hole the bands leave: columns areaX .. areaX + areaSizeX, rows areaY .. areaY + areaSizeY
    // from the top; the copy: the same columns on, rows h - areaY - copySizeY .. h - areaY.
    return copySizeX >= areaSizeX && h - areaY - copySizeY <= areaY && h - areaY >= areaY + areaSizeY;
}

// The virtual screen in the bottom-left corner of the back buffer, y downwards.
void RenderSys::SetVirtualProjection()
{
    glViewport(0, 0, mVirtualSizeX, mVirtualSizeY);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, mVirtualSizeX, mVirtualSizeY, 0, -1, 1);
}

void RenderSys::BeginFrame()
{
    mShown = false;
    ComputeViewport();

    // Only the virtual screen is cleared here; the rest of the window is painted when it is shown.
    glScissor(0, 0, mVirtualSizeX, mVirtualSizeY);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(mClearColor[0], mClearColor[1], mClearColor[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    SetVirtualProjection();
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void RenderSys::EndFrame()
{
    ShowVirtualScreen();
    glFlush();
    SDL_GL_SwapBuffers();
}

void RenderSys::ShowVirtualScreen()
{
    if (mShown)
        return;
    ScaleVirtualScreen(mViewportX, mViewportY, mViewportSizeX, mViewportSizeY, mScale);
    mShown = true;
}

void RenderSys::ResumeFrame()
{
    if (!mShown)
        return;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    const GLboolean blending = glIsEnabled(GL_BLEND);
    glViewport(0, 0, mWindowSizeX, mWindowSizeY);
    // The picture comes back from where it was shown: the area, each scale x scale block read at
    // its centre pixel, or the texture.
    if (mCopiedInWindow)
        CopyBackBufferRect(mViewportX, mViewportY, mViewportSizeX, mViewportSizeY, 0, 0,
                           1.0f / static_cast<float>(mScale));
    else
        DrawVirtualScreenTexture(0, 0, mVirtualSizeX, mVirtualSizeY);
    if (blending)
        glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    SetVirtualProjection();
    mShown = false;
}

void RenderSys::ScaleVirtualScreen(int areaX, int areaY, int areaSizeX, int areaSizeY, int scale)
{
    // Image drawing keeps its own record of the bound texture and of blending, which stay on once
    // on; both are put back as they were.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    const GLboolean blending = glIsEnabled(GL_BLEND);
    const bool picture = scale > 0 && mScreenTexture != 0;
    const int copySizeX = picture ? mVirtualSizeX * scale : 0, copySizeY = picture ? mVirtualSizeY * scale : 0;
    const bool covered = BandsAndCopyCoverWindow(areaX, areaY, areaSizeX, areaSizeY, copySizeX, copySizeY);
    // When the copy fills the area exactly and the bands the rest, the two never meet: the frame can
    // go from the corner it was composed in straight into the area, before the bands paint over
    // that corner, where the platform's GL copies pixels. Elsewhere it goes through its texture.
    mCopiedInWindow = picture && covered && copySizeX == areaSizeX && copySizeY == areaSizeY &&
                      CopyBackBufferRect(0, 0, mVirtualSizeX, mVirtualSizeY, areaX, areaY, static_cast<float>(scale));
    const bool textured = picture && !mCopiedInWindow;
    if (textured)
    {
        glBindTexture(GL_TEXTURE_2D, mScreenTexture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, mVirtualSizeX, mVirtualSizeY);
    }

    glViewport(0, 0, mWindowSizeX, mWindowSizeY);
    // The window is cleared only where the bands and the opaque copy leave something uncovered.
    if (!covered)
    {
        glClearColor(mClearColor[0], mClearColor[1], mClearColor[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    DrawBorderBands(areaX, areaY, areaSizeX, areaSizeY);
    if (textured)
        DrawVirtualScreenTexture(areaX, areaY, mVirtualSizeX * scale, mVirtualSizeY * scale);

    if (blending)
        glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

// One opaque quad of the frame's copy at (x, y), OpenGL window coordinates (y upwards, as the copy's
// rows run), nearest-filtered: each virtual pixel becomes a whole block. Leaves blending off.
void RenderSys::DrawVirtualScreenTexture(int x, int y, int sizeX, int sizeY)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, mWindowSizeX, 0, mWindowSizeY, -1, 1);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mScreenTexture);
    const float s = static_cast<float>(mVirtualSizeX) / static_cast<float>(mScreenTextureSizeX);
    const float t = static_cast<float>(mVirtualSizeY) / static_cast<float>(mScreenTextureSizeY);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The copy replaces the colour rather than modulating it by white: the same pixels, and a plain
    // texture fetch, which costs the software driver less per pixel.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(x, y);
    glTexCoord2f(s, 0.0f);
    glVertex2i(x + sizeX, y);
    glTexCoord2f(s, t);
    glVertex2i(x + sizeX, y + sizeY);
    glTexCoord2f(0.0f, t);
    glVertex2i(x, y + sizeY);
    glEnd();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
}

void RenderSys::FillScreen(float r, float g, float b, float a)
{
    glDisable(GL_TEXTURE_2D);
    glColor4f(r, g, b, a);  // before glBegin, as in image drawing
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(mVirtualSizeX, 0);
    glVertex2i(mVirtualSizeX, mVirtualSizeY);
    glVertex2i(0, mVirtualSizeY);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

namespace
{

// One channel of the hexcone model; h is brought into range once.
float HlsValue(float m1, float m2, float h)
{
    if (h > 360.0f)
        h -= 360.0f;
    else if (h < 0.0f)
        h += 360.0f;
    if (h < 60.0f)
        return m1 + (m2 - m1) * h / 60.0f;
    if (h < 180.0f)
        return m2;
    if (h < 240.0f)
        return m1 + (m2 - m1) * (240.0f - h) / 60.0f;
    return m1;
}

}  // namespace

void HlsToRgb(float hue, float lightness, float saturation, float& r, float& g, float& b)
{
    float m2 = lightness <= 0.5f ? lightness * (1.0f + saturation) : lightness + saturation - lightness * saturation;
    float m1 = 2.0f * lightness - m2;
    if (saturation == 0.0f)
    {
        r = g = b = lightness;
        return;
    }
    r = HlsValue(m1, m2, hue + 120.0f);
    g = HlsValue(m1, m2, hue);
    b = HlsValue(m1, m2, hue - 120.0f);
}
