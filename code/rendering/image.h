// image.h -- pictures as textures with pixel access
#pragma once

#include <string>

struct SDL_Surface;

// Blend function applied by image drawing. Fixed to int, so an unknown value that reaches the
// drawing code is still a value of the type and fails its check there instead of being undefined.
enum BlendMode : int
{
    BLEND_ALPHA = 0,    // source alpha over the destination
    BLEND_ADDITIVE = 1  // source times its alpha added to the destination
};

// A picture kept twice: the pixels in an SDL surface (for reading and writing) and a copy in a
// power-of-two OpenGL texture (for drawing), whose top-left corner holds the picture and whose rest
// is transparent. Pixel writes show on screen after Unlock.
class Image
{
public:
    // Loads a picture with SDL_image; null (after printing "Load2 failed: <path>") when unreadable.
    static Image* CreateFromFile(const std::string& path);
    // Uses the caller's surface without owning it: the caller frees it after deleting the image.
    explicit Image(SDL_Surface* surface);
    // The same, taking the surface over when ownsSurface is set (freed with the image).
    Image(SDL_Surface* surface, bool ownsSurface);
    // A blank, fully transparent picture of the given size, owning its 32-bit RGBA surface.
    Image(int sizeX, int sizeY);
    ~Image();

    int GetSizeX() const { return mSizeX; }
    int GetSizeY() const { return mSizeY; }
    int GetTextureSizeX() const { return mTextureSizeX; }  // read by the tests only
    int GetTextureSizeY() const { return mTextureSizeY; }  // read by the tests only
    unsigned int GetTextureId() const { return mTexture; }
    bool IsDirty() const { return mDirty; }  // pixels written since the last upload; read by the tests only

    // Draws the whole picture with its top-left corner at (x, y); the colour multiplies the texture.
    void Draw(int x, int y, float r = 1.0f, float g = 1.0f, float b = 1.0f, float a = 1.0f, bool linear = false);
    void Draw(int x, int y, bool flipX, bool flipY, float r, float g, float b, float a, bool linear);
    // Maps the part (s0, t0)-(s1, t1) of the picture (fractions of its size, t downwards) onto the
    // four vertices: (s0, t0) at vertex 0, (s1, t0) at 1, (s1, t1) at 2, (s0, t1) at 3. Flips mirror
    // within the whole picture. linear chooses linear over nearest filtering.
    void DrawQuad(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3, bool flipX, bool flipY, float r,
                  float g, float b, float a, bool linear, float s0, float t0, float s1, float t1);

    // Selects the blend function of later draws; a change forces the next draw to set its state up.
    static void SetBlendMode(BlendMode mode);
    // Forgets which texture image drawing bound last; for code that binds textures itself.
    static void ResetBoundTexture();
    // Readies image drawing in a new GL context: alpha blending selected, its blend function set
    // (so translucent quads drawn before the first image blend like later ones), no texture bound.
    static void StartDrawing();
    // True when a live image's texture is no texture of the current GL context: the video mode was
    // set again and the platform made a new context for it.
    static bool AreTexturesLost();
    // Gives every live image a new texture with its pixels, in the current context.
    static void UploadAllAgain();

    // Pixel work: Lock, reads and writes, Unlock (which uploads the pixels when any were written).
    bool Lock();
    void Unlock();
    // The pixel's bytes and true inside the picture; outside, all four outputs 0 and false.
    bool GetPixel(int x, int y, unsigned char& r, unsigned char& g, unsigned char& b, unsigned char& a) const;
    // Writes one pixel; the caller keeps (x, y) inside the picture.
    void SetPixel(int x, int y, unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    // Paints every pixel that is not fully transparent in the opaque colour (r, g, b).
    void Colorize(unsigned char r, unsigned char g, unsigned char b);
    // Row destY becomes row sourceY moved right by shift (left when negative): pixel x takes the
    // pixel (x - shift, sourceY) as GetPixel reads it, transparent black beside the picture, as
    // SetPixel writes it. The two rows must differ; destY inside the picture.
    void CopyRowShifted(int sourceY, int destY, int shift);

private:
    Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    bool LoadFromFile(const std::string& path);
    void GenerateTexture();
    void BindForUpload();
    void UploadSurface(SDL_Surface* surface);
    void RefreshTexture();
    void SetUpDrawState();
    unsigned int ReadRawPixel(int x, int y) const;
    void WriteRawPixel(int x, int y, unsigned int value);

    // CopyImageRect's way for two surfaces of one plain 32-bit format: raw values, no conversion.
    // False (nothing copied) for other formats. The rectangle is already clipped to both images.
    static bool CopyRawPixels(const Image* src, int srcX, int srcY, int sizeX, int sizeY, Image* dest, int destX,
                              int destY);
    friend void CopyImageRect(const Image* src, int srcX, int srcY, int sizeX, int sizeY, Image* dest, int destX,
                              int destY);

    // glBlendFunc for the selected blend mode.
    static void ApplyBlendFunction();

    static int sBoundTexture;
    static BlendMode sBlendMode;

    SDL_Surface* mSurface;
    bool mOwnsSurface;
    unsigned int mTexture;
    int mSizeX, mSizeY;
    int mTextureSizeX, mTextureSizeY;
    bool mDirty;
    bool mTextureHoldsSurface;  // the texture got a whole upload of mSurface: only the picture can change
};

// Copies the sizeX x sizeY rectangle at (srcX, srcY) of src to (destX, destY) of dest, replacing
// destination pixels (no blending). Fully transparent source pixels, and any part of the rectangle
// outside src, leave the destination as it was; the destination clips.
void CopyImageRect(const Image* src, int srcX, int srcY, int sizeX, int sizeY, Image* dest, int destX, int destY);
