// render_sys.cpp -- the window, the fixed virtual screen scaled into it, and the content caches
#include "rendering/render_sys.h"

#include "rendering/animation.h"
#include "rendering/image_cache.h"
#include "utils/assert.h"

#include <SDL/SDL.h>
#include <GL/gl.h>

#include <cstdio>

const float BORDER_COLOR[4] = { 124.0f / 255.0f, 112.0f / 255.0f, 218.0f / 255.0f, 1.0f };

RenderSys* RenderSys::sInstance = nullptr;

RenderSys::RenderSys()
    : mScreen(nullptr), mVirtualSizeX(0), mVirtualSizeY(0), mWindowSizeX(0), mWindowSizeY(0),
      mFullscreen(false), mImageCache(nullptr), mAnimationCache(nullptr), mClearColor{ 0.0f, 0.0f, 0.0f },
      mViewportX(0), mViewportY(0), mViewportSizeX(0), mViewportSizeY(0), mScale(0)
{
}

RenderSys::~RenderSys()
{
    // The surface belongs to SDL; it goes with SDL_Quit.
    mScreen = nullptr;
    delete mImageCache;
    mImageCache = nullptr;
    delete mAnimationCache;
    mAnimationCache = nullptr;
}

bool RenderSys::Create()
{
    if (sInstance)
        return true;
    RenderSys* renderSys = new RenderSys();
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0) {
        std::printf("%s\n", SDL_GetError());
        std::fflush(stdout);
        delete renderSys;
        return false;
    }
    renderSys->mImageCache = new ImageCache();
    renderSys->mAnimationCache = new AnimationCache();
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
    ASSERT(glGetError() == GL_NO_ERROR);
    return true;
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

// Four quads around the game area, drawn in window pixels with y downwards.
void RenderSys::DrawBorderBands()
{
    const int w = mWindowSizeX, h = mWindowSizeY;
    const int x = mViewportX, y = mViewportY;
    const int sx = mViewportSizeX, sy = mViewportSizeY;

    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, h, 0, -1, 1);

    glColor4f(BORDER_COLOR[0], BORDER_COLOR[1], BORDER_COLOR[2], BORDER_COLOR[3]);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    // top
    glVertex2i(0, 0);
    glVertex2i(w, 0);
    glVertex2i(w, y);
    glVertex2i(0, y);
    // bottom
    glVertex2i(0, h);
    glVertex2i(0, sy + y);
    glVertex2i(w, sy + y);
    glVertex2i(w, h);
    // left
    glVertex2i(0, y);
    glVertex2i(x, y);
    glVertex2i(x, h);
    glVertex2i(0, h);
    // right
    glVertex2i(w, h);
    glVertex2i(x + sx, h);
    glVertex2i(x + sx, 0);
    glVertex2i(w, 0);
    glEnd();
    ASSERT(glGetError() == GL_NO_ERROR);
}

void RenderSys::BeginFrame()
{
    glClearColor(mClearColor[0], mClearColor[1], mClearColor[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    ComputeViewport();
    DrawBorderBands();

    glViewport(mViewportX, mViewportY, mViewportSizeX, mViewportSizeY);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, mVirtualSizeX, mVirtualSizeY, 0, -1, 1);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void RenderSys::EndFrame()
{
    glFlush();
    SDL_GL_SwapBuffers();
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

// One channel of the hexcone model; h is brought into range once.
static float HlsValue(float m1, float m2, float h)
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

void HlsToRgb(float hue, float lightness, float saturation, float& r, float& g, float& b)
{
    float m2 = lightness <= 0.5f ? lightness * (1.0f + saturation) : lightness + saturation - lightness * saturation;
    float m1 = 2.0f * lightness - m2;
    if (saturation == 0.0f) {
        r = g = b = lightness;
        return;
    }
    r = HlsValue(m1, m2, hue + 120.0f);
    g = HlsValue(m1, m2, hue);
    b = HlsValue(m1, m2, hue - 120.0f);
}
