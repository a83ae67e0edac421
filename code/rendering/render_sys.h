// render_sys.h -- the window, the fixed virtual screen scaled into it, and the content caches
#pragma once

#include <memory>

struct SDL_Surface;
class ImageCache;
class AnimationCache;

// Colour of the bands around the scaled game area.
extern const float BORDER_COLOR[4];

// One instance, made by App::StartUp (for the game, the tools and the benchmarks alike) before
// anything is drawn or loaded. All drawing is in virtual-screen pixels: origin top-left, x to the
// right, y downwards. A frame is composed at the virtual size in the bottom-left corner of the
// back buffer and scaled into the window once, at its end: the software renderer then shades each
// drawn pixel once instead of scale x scale times.
class RenderSys
{
public:
    // Starts SDL's timer and video and builds the instance with empty caches; true when it exists
    // already. On failure prints SDL's error text on standard output and returns false.
    static bool Create();
    // The singleton. It lives from App::StartUp to App::ShutDown, around every screen, so the
    // code the screens run reaches it unchecked (null only before and after).
    static RenderSys* Get();
    // Deletes the instance and both caches with everything cached; SDL_Quit is left to the caller.
    static void Destroy();

    // Opens the window (double-buffered OpenGL); false when SDL cannot, without a message.
    bool SetVideoMode(int virtualSizeX, int virtualSizeY, int windowSizeX, int windowSizeY, bool fullscreen);

    // Clears the virtual screen, places the game area in the window and sets up the virtual-screen
    // projection. Leaves the projection matrix selected and 2D texturing off.
    void BeginFrame();
    // Shows the frame (ShowVirtualScreen, unless done already), then flushes and swaps the buffers.
    void EndFrame();
    // Scales the composed virtual screen into the game area placed by the last BeginFrame, with the
    // border bands around it. After this the back buffer holds the window as it will be shown;
    // further calls in the same frame do nothing.
    void ShowVirtualScreen();
    // Puts the composed virtual screen back after ShowVirtualScreen, with the frame's projection,
    // so that drawing can go on: a frame can be read back midway and then finished.
    void ResumeFrame();
    // The final scaled blit: draws the virtual screen into the destination rectangle (left and
    // bottom in OpenGL window coordinates, its size), each virtual pixel a scale x scale block,
    // clears what the picture and the border around the rectangle leave uncovered, and paints that
    // border. The picture is copied within the back buffer where the platform can and it fills the
    // rectangle exactly, else through a texture. Scale 0 paints only the border.
    void ScaleVirtualScreen(int areaX, int areaY, int areaSizeX, int areaSizeY, int scale);

    // One untextured quad over the whole virtual screen; translucent colours rely on the blending
    // that image drawing switched on.
    void FillScreen(float r, float g, float b, float a);

    int GetVirtualSizeX() const { return mVirtualSizeX; }
    int GetVirtualSizeY() const { return mVirtualSizeY; }
    int GetWindowSizeX() const { return mWindowSizeX; }
    int GetWindowSizeY() const { return mWindowSizeY; }  // read by the tests only

    // Placement of the scaled game area in the window as of the last BeginFrame: left and bottom
    // margins (OpenGL window coordinates), size, and the whole scale factor.
    int GetViewportX() const { return mViewportX; }
    int GetViewportY() const { return mViewportY; }
    int GetViewportSizeX() const { return mViewportSizeX; }
    int GetViewportSizeY() const { return mViewportSizeY; }
    int GetScale() const { return mScale; }

    // Both caches stay owned by the render system.
    ImageCache* GetImageCache() const { return mImageCache.get(); }
    AnimationCache* GetAnimationCache() const { return mAnimationCache.get(); }

    // Calm flashes (off at the start): the player's setting (F8), which the game's options hand
    // on here as they hand the sound switch to the audio system; the levels draw their flashes by it.
    void SetCalmFlashes(bool calm) { mCalmFlashes = calm; }
    bool IsCalmFlashes() const { return mCalmFlashes; }
    // The run timer (F7, off at the start): the time of the run so far in the bottom-left corner of
    // every level and on the level complete screen; the game's options hand the setting on here.
    void SetRunTimerShown(bool shown) { mRunTimerShown = shown; }
    bool IsRunTimerShown() const { return mRunTimerShown; }

private:
    RenderSys();
    ~RenderSys();
    void ComputeViewport();
    void DrawBorderBands(int areaX, int areaY, int areaSizeX, int areaSizeY);
    bool BandsAndCopyCoverWindow(int areaX, int areaY, int areaSizeX, int areaSizeY, int copySizeX,
                                 int copySizeY) const;
    void SetVirtualProjection();
    void CreateScreenTexture();
    void DeleteScreenTexture();
    void CopyVirtualScreen();
    void DrawVirtualScreenTexture(int x, int y, int sizeX, int sizeY);

    static RenderSys* sInstance;

    SDL_Surface* mScreen;
    int mVirtualSizeX, mVirtualSizeY;
    int mWindowSizeX, mWindowSizeY;
    bool mFullscreen;
    std::unique_ptr<ImageCache> mImageCache;
    std::unique_ptr<AnimationCache> mAnimationCache;
    float mClearColor[3];
    int mViewportX, mViewportY;
    int mViewportSizeX, mViewportSizeY;
    int mScale;
    unsigned mScreenTexture;  // the composed frame's copy, a power of two in each side; 0 before the window
    int mScreenTextureSizeX, mScreenTextureSizeY;
    bool mShown;           // this frame was scaled into the window already
    bool mCopiedInWindow;  // the last scaled frame went straight from the corner into the area
    bool mCalmFlashes = false;
    bool mRunTimerShown = false;
};

// Hexcone HLS to RGB: hue in degrees, lightness and saturation 0..1, outputs 0..1.
void HlsToRgb(float hue, float lightness, float saturation, float& r, float& g, float& b);
