// image.cpp -- pictures as textures with pixel access
#include "rendering/image.h"

#include "platform/platform.h"
#include "utils/assert.h"
#include "utils/math.h"
#include "utils/paths.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

// Bytes R, G, B, A in memory order, whatever the machine's byte order.
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
namespace
{

const Uint32 RED_MASK = 0xff000000, GREEN_MASK = 0x00ff0000, BLUE_MASK = 0x0000ff00, ALPHA_MASK = 0x000000ff;

}  // namespace
#else
namespace
{

const Uint32 RED_MASK = 0x000000ff, GREEN_MASK = 0x0000ff00, BLUE_MASK = 0x00ff0000, ALPHA_MASK = 0xff000000;

}  // namespace
#endif

int Image::sBoundTexture = -1;
BlendMode Image::sBlendMode = BLEND_ALPHA;

namespace
{

SDL_Surface* CreateRgbaSurface(int sizeX, int sizeY)
{
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, sizeX, sizeY, 32, RED_MASK, GREEN_MASK, BLUE_MASK, ALPHA_MASK);
    KeepPixelsInMemory(surface);
    return surface;
}

// True for a 32-bit format whose four channels are whole bytes (our own surfaces and PNGs with
// alpha). For such a format SDL_GetRGBA and SDL_MapRGBA only move bytes, so the pixel work below
// moves them itself: the per-pixel calls into SDL made the intro's composition cost several
// milliseconds a frame.
bool IsByteRgba(const SDL_PixelFormat* format)
{
    return format->palette == nullptr && format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 &&
           format->Bloss == 0 && format->Aloss == 0 && format->Amask != 0 &&
           (format->Rmask | format->Gmask | format->Bmask | format->Amask) == 0xffffffffu;
}

// Copies all of from into the top-left corner of the larger to, row by row, when both have one
// 32-bit format: what SDL's blit does with per-surface alpha off, without a blit
// (which the browser's SDL runs through a 2D canvas). False, copying nothing, otherwise.
bool CopyRgbaRows(const SDL_Surface* from, SDL_Surface* to)
{
    const SDL_PixelFormat* f = from->format;
    const SDL_PixelFormat* t = to->format;
    if (f->palette || t->palette || f->BytesPerPixel != 4 || t->BytesPerPixel != 4 || f->Rmask != t->Rmask ||
        f->Gmask != t->Gmask || f->Bmask != t->Bmask || f->Amask != t->Amask || !from->pixels || !to->pixels ||
        from->w > to->w || from->h > to->h)
        return false;
    for (int y = 0; y < from->h; ++y)
        std::memcpy(static_cast<Uint8*>(to->pixels) + y * to->pitch,
                    static_cast<const Uint8*>(from->pixels) + y * from->pitch, static_cast<size_t>(from->w) * 4);
    return true;
}

// Every image alive, whoever owns it, so that a new GL context can be given all their textures.
std::set<Image*>& LiveImages()
{
    static std::set<Image*> sImages;
    return sImages;
}

}  // namespace

Image::Image()
    : mSurface(nullptr), mOwnsSurface(true), mTexture(0), mSizeX(0), mSizeY(0), mTextureSizeX(0), mTextureSizeY(0),
      mDirty(false), mTextureHoldsSurface(false)
{
    LiveImages().insert(this);
}

Image::Image(SDL_Surface* surface) : Image(surface, false) {}

Image::Image(SDL_Surface* surface, bool ownsSurface) : Image()
{
    mOwnsSurface = ownsSurface;
    GenerateTexture();
    UploadSurface(surface);
}

Image::Image(int sizeX, int sizeY) : Image()
{
    GenerateTexture();
    UploadSurface(CreateRgbaSurface(sizeX, sizeY));
}

Image::~Image()
{
    LiveImages().erase(this);
    glDeleteTextures(1, &mTexture);
    if (mOwnsSurface && mSurface)
        SDL_FreeSurface(mSurface);
}

Image* Image::CreateFromFile(const std::string& path)
{
    Image* image = new Image();
    if (!image->LoadFromFile(path))
    {
        delete image;  // also deletes the texture
        return nullptr;
    }
    return image;
}

void Image::GenerateTexture()
{
    mTextureHoldsSurface = false;
    glEnable(GL_TEXTURE_2D);
    glGenTextures(1, &mTexture);
    ASSERT(glGetError() == GL_NO_ERROR);
}

bool Image::AreTexturesLost()
{
    for (const Image* image : LiveImages())
        if (image->mTexture != 0 && !glIsTexture(image->mTexture))
            return true;
    return false;
}

void Image::UploadAllAgain()
{
    for (Image* image : LiveImages())
    {
        if (!image->mSurface)
            continue;
        image->GenerateTexture();
        image->UploadSurface(image->mSurface);
        image->mDirty = false;
    }
    sBoundTexture = -1;
}

bool Image::LoadFromFile(const std::string& path)
{
    GenerateTexture();
    // Only a regular file: a named pipe in its place would make the load wait for good.
    SDL_Surface* surface = FileExists(path) ? IMG_Load(path.c_str()) : nullptr;
    KeepPixelsInMemory(surface);
    if (!surface)
    {
        std::printf("Load2 failed: %s\n", path.c_str());
        std::fflush(stdout);
        return false;
    }
    UploadSurface(surface);
    return true;
}

// Copies the surface into a transparent power-of-two RGBA surface and uploads that.
// Binds the texture with the filter and edges every upload sets (a draw may have changed the
// filter since).
void Image::BindForUpload()
{
    glBindTexture(GL_TEXTURE_2D, mTexture);
    ASSERT(glGetError() == GL_NO_ERROR);
    sBoundTexture = static_cast<int>(mTexture);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, TextureEdgeClamp());
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, TextureEdgeClamp());
    ASSERT(glGetError() == GL_NO_ERROR);
}

void Image::UploadSurface(SDL_Surface* surface)
{
    mTextureHoldsSurface = false;
    mSurface = surface;
    if (!surface)
        return;
    mSizeX = surface->w;
    mSizeY = surface->h;
    mTextureSizeX = NextPowerOfTwo(mSizeX);
    mTextureSizeY = NextPowerOfTwo(mSizeY);

    SDL_Surface* temporary = CreateRgbaSurface(mTextureSizeX, mTextureSizeY);
    if (!temporary)
        return;
    if (!CopyRgbaRows(surface, temporary))
    {
        // Per-surface alpha off on both sides, so the blit copies colour and alpha unchanged.
        SDL_SetAlpha(surface, 0, 0);
        SDL_SetAlpha(temporary, 0, 0);
        SDL_Rect destRect = {0, 0, static_cast<Uint16>(mSizeX), static_cast<Uint16>(mSizeY)};
        SDL_BlitSurface(surface, nullptr, temporary, &destRect);
    }

    BindForUpload();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mTextureSizeX, mTextureSizeY, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 temporary->pixels);
    ASSERT(glGetError() == GL_NO_ERROR);
    SDL_FreeSurface(temporary);
    mTextureHoldsSurface = true;
}

// After a whole upload of this very surface the texture's margin beyond the picture stays
// transparent, and a surface already in the texture's byte order with rows of no padding goes up
// as it is: only the picture's rectangle is replaced, the very texels a whole upload would give.
// Anything else is uploaded whole. The intro refreshes its canvas and outline stamps this way
// every frame.
void Image::RefreshTexture()
{
    const SDL_PixelFormat* format = mSurface->format;
    const bool asUploaded = mTextureHoldsSurface && format->palette == nullptr && format->BytesPerPixel == 4 &&
                            format->Rmask == RED_MASK && format->Gmask == GREEN_MASK && format->Bmask == BLUE_MASK &&
                            format->Amask == ALPHA_MASK && mSurface->pitch == mSurface->w * 4 &&
                            mSurface->w == mSizeX && mSurface->h == mSizeY && mSurface->pixels != nullptr;
    if (!asUploaded)
    {
        UploadSurface(mSurface);
        return;
    }
    BindForUpload();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, mSizeX, mSizeY, GL_RGBA, GL_UNSIGNED_BYTE, mSurface->pixels);
    ASSERT(glGetError() == GL_NO_ERROR);
}

void Image::Draw(int x, int y, float r, float g, float b, float a, bool linear)
{
    Draw(x, y, false, false, r, g, b, a, linear);
}

void Image::Draw(int x, int y, bool flipX, bool flipY, float r, float g, float b, float a, bool linear)
{
    DrawQuad(x, y, x + mSizeX, y, x + mSizeX, y + mSizeY, x, y + mSizeY, flipX, flipY, r, g, b, a, linear, 0.0f, 0.0f,
             1.0f, 1.0f);
}

void Image::ApplyBlendFunction()
{
    switch (sBlendMode)
    {
    case BLEND_ALPHA: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
    case BLEND_ADDITIVE: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
    default: ASSERT(false); break;
    }
    ASSERT(glGetError() == GL_NO_ERROR);
}

// Texturing, alpha test (alpha 0 is never drawn) and blending; once on, nothing switches them off.
void Image::SetUpDrawState()
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0);
    glEnable(GL_BLEND);
    ApplyBlendFunction();
    glBindTexture(GL_TEXTURE_2D, mTexture);
    ASSERT(glGetError() == GL_NO_ERROR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, TextureEdgeClamp());
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, TextureEdgeClamp());
}

void Image::DrawQuad(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3, bool flipX, bool flipY, float r,
                     float g, float b, float a, bool linear, float s0, float t0, float s1, float t1)
{
    glEnable(GL_TEXTURE_2D);
    if (static_cast<int>(mTexture) != sBoundTexture)
        SetUpDrawState();
    sBoundTexture = static_cast<int>(mTexture);

    GLfloat filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);

    if (flipX)
    {
        s0 = 1.0f - s0;
        s1 = 1.0f - s1;
    }
    if (flipY)
    {
        t0 = 1.0f - t0;
        t1 = 1.0f - t1;
    }
    // The picture fills only the top-left part of its texture.
    float scaleS = mTextureSizeX > 0 ? static_cast<float>(mSizeX) / static_cast<float>(mTextureSizeX) : 0.0f;
    float scaleT = mTextureSizeY > 0 ? static_cast<float>(mSizeY) / static_cast<float>(mTextureSizeY) : 0.0f;
    s0 *= scaleS;
    s1 *= scaleS;
    t0 *= scaleT;
    t1 *= scaleT;

    // The colour before glBegin: the browser's GL emulation takes a colour given inside the quad
    // for a per-vertex one and then misreads the vertices.
    glColor4f(r, g, b, a);
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex2i(x0, y0);
    glTexCoord2f(s1, t0);
    glVertex2i(x1, y1);
    glTexCoord2f(s1, t1);
    glVertex2i(x2, y2);
    glTexCoord2f(s0, t1);
    glVertex2i(x3, y3);
    glEnd();
    ASSERT(glGetError() == GL_NO_ERROR);
}

void Image::SetBlendMode(BlendMode mode)
{
    if (mode == sBlendMode)
        return;
    sBlendMode = mode;
    sBoundTexture = -1;
}

void Image::ResetBoundTexture() { sBoundTexture = -1; }

void Image::StartDrawing()
{
    sBlendMode = BLEND_ALPHA;
    sBoundTexture = -1;
    ApplyBlendFunction();
}

bool Image::Lock() { return mSurface && LockPixels(mSurface); }

void Image::Unlock()
{
    if (!mSurface)
        return;
    UnlockPixels(mSurface);
    if (mDirty)
    {
        RefreshTexture();
        mDirty = false;
    }
}

// Raw pixel value at (x, y) in the surface's own format; 3-byte pixels are little-endian.
unsigned int Image::ReadRawPixel(int x, int y) const
{
    const int bpp = mSurface->format->BytesPerPixel;
    const Uint8* p = static_cast<const Uint8*>(mSurface->pixels) + y * mSurface->pitch + x * bpp;
    switch (bpp)
    {
    case 1: return *p;
    case 2: return *reinterpret_cast<const Uint16*>(p);
    case 3: return p[0] | (p[1] << 8) | (p[2] << 16);
    default: return *reinterpret_cast<const Uint32*>(p);
    }
}

void Image::WriteRawPixel(int x, int y, unsigned int value)
{
    const int bpp = mSurface->format->BytesPerPixel;
    Uint8* p = static_cast<Uint8*>(mSurface->pixels) + y * mSurface->pitch + x * bpp;
    switch (bpp)
    {
    case 1: *p = static_cast<Uint8>(value); break;
    case 2: *reinterpret_cast<Uint16*>(p) = static_cast<Uint16>(value); break;
    case 3:
        p[0] = value & 0xff;
        p[1] = (value >> 8) & 0xff;
        p[2] = (value >> 16) & 0xff;
        break;
    default: *reinterpret_cast<Uint32*>(p) = value; break;
    }
    mDirty = true;
}

bool Image::GetPixel(int x, int y, unsigned char& r, unsigned char& g, unsigned char& b, unsigned char& a) const
{
    if (!mSurface || x < 0 || y < 0 || x >= mSizeX || y >= mSizeY)
    {
        r = g = b = a = 0;
        return false;
    }
    const SDL_PixelFormat* format = mSurface->format;
    const Uint32 pixel = ReadRawPixel(x, y);
    if (IsByteRgba(format))
    {
        r = static_cast<unsigned char>(pixel >> format->Rshift);
        g = static_cast<unsigned char>(pixel >> format->Gshift);
        b = static_cast<unsigned char>(pixel >> format->Bshift);
        a = static_cast<unsigned char>(pixel >> format->Ashift);
    }
    else
    {
        SDL_GetRGBA(pixel, mSurface->format, &r, &g, &b, &a);
    }
    return true;
}

void Image::SetPixel(int x, int y, unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    const SDL_PixelFormat* format = mSurface->format;
    if (IsByteRgba(format))
        WriteRawPixel(x, y,
                      Uint32(r) << format->Rshift | Uint32(g) << format->Gshift | Uint32(b) << format->Bshift |
                          Uint32(a) << format->Ashift);
    else
        WriteRawPixel(x, y, SDL_MapRGBA(mSurface->format, r, g, b, a));
}

void Image::Colorize(unsigned char r, unsigned char g, unsigned char b)
{
    if (!mSurface)
        return;
    const Uint32 colour = SDL_MapRGBA(mSurface->format, r, g, b, 255);
    const bool byteRgba = IsByteRgba(mSurface->format);
    if (byteRgba)
    {
        // Whole 32-bit pixels, row by row: the intro tints its outline stamps so three times a frame.
        const Uint32 alphaMask = mSurface->format->Amask;
        for (int y = 0; y < mSizeY; ++y)
        {
            Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(mSurface->pixels) + y * mSurface->pitch);
            for (int x = 0; x < mSizeX; ++x)
                if (row[x] & alphaMask)
                {
                    row[x] = colour;
                    mDirty = true;
                }
        }
        return;
    }
    for (int y = 0; y < mSizeY; ++y)
    {
        for (int x = 0; x < mSizeX; ++x)
        {
            const Uint32 pixel = ReadRawPixel(x, y);
            bool visible;
            if (byteRgba)
            {
                visible = (pixel & mSurface->format->Amask) != 0;
            }
            else
            {
                Uint8 pr, pg, pb, pa;
                SDL_GetRGBA(pixel, mSurface->format, &pr, &pg, &pb, &pa);
                visible = pa > 0;
            }
            if (visible)
                WriteRawPixel(x, y, colour);
        }
    }
}

void Image::CopyRowShifted(int sourceY, int destY, int shift)
{
    if (!mSurface)
        return;
    if (!IsByteRgba(mSurface->format) || sourceY < 0 || sourceY >= mSizeY)
    {
        for (int x = 0; x < mSizeX; x++)
        {
            unsigned char r, g, b, a;
            GetPixel(x - shift, sourceY, r, g, b, a);
            SetPixel(x, destY, r, g, b, a);
        }
        return;
    }
    // In a byte-RGBA surface a pixel read as bytes and written back is its raw value, and the
    // transparent black beside the picture is 0: the row is a move with zeros at one end.
    const Uint32* from =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(mSurface->pixels) + sourceY * mSurface->pitch);
    Uint32* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(mSurface->pixels) + destY * mSurface->pitch);
    for (int x = 0; x < mSizeX; x++)
    {
        const int column = x - shift;
        to[x] = column >= 0 && column < mSizeX ? from[column] : 0;
    }
    mDirty = true;
}

namespace
{

// The offsets [first, last) of a copy span whose source and destination pixels both lie inside
// their images; nothing outside that span could be copied.
void ClipSpan(int size, int srcStart, int srcSize, int destStart, int destSize, int& first, int& last)
{
    long long lo = 0, hi = size;
    lo = std::max(lo, -static_cast<long long>(srcStart));
    lo = std::max(lo, -static_cast<long long>(destStart));
    hi = std::min(hi, static_cast<long long>(srcSize) - srcStart);
    hi = std::min(hi, static_cast<long long>(destSize) - destStart);
    first = static_cast<int>(lo);
    last = static_cast<int>(std::max(lo, hi));
}

}  // namespace

// The copy of an already clipped rectangle between two surfaces of one byte-RGBA format: the raw
// value of every pixel with non-zero alpha, which is exactly what converting it to bytes and back
// would write. Pixel by pixel in the same order as the general copy, so even a copy of an image
// onto itself comes out the same. False, copying nothing, for any other pair of formats.
bool Image::CopyRawPixels(const Image* src, int srcX, int srcY, int sizeX, int sizeY, Image* dest, int destX, int destY)
{
    const SDL_Surface* from = src->mSurface;
    SDL_Surface* to = dest->mSurface;
    if (!from || !to || !IsByteRgba(from->format) || !IsByteRgba(to->format))
        return false;
    const SDL_PixelFormat* f = from->format;
    const SDL_PixelFormat* t = to->format;
    if (f->Rmask != t->Rmask || f->Gmask != t->Gmask || f->Bmask != t->Bmask || f->Amask != t->Amask)
        return false;
    const Uint32 alphaMask = f->Amask;
    bool written = false;
    for (int j = 0; j < sizeY; ++j)
    {
        const Uint32* in =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from->pixels) + (srcY + j) * from->pitch) + srcX;
        Uint32* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(to->pixels) + (destY + j) * to->pitch) + destX;
        for (int i = 0; i < sizeX; ++i)
        {
            const Uint32 pixel = in[i];
            if (pixel & alphaMask)
            {
                out[i] = pixel;
                written = true;
            }
        }
    }
    if (written)
        dest->mDirty = true;
    return true;
}

// A rectangle reaching beyond src (a bad glyph rectangle in a font file, say) reads as transparent
// there instead of reading stray memory. The visit is limited to the part inside both images, which
// copies exactly what a visit of the whole rectangle would, however large the rectangle.
void CopyImageRect(const Image* src, int srcX, int srcY, int sizeX, int sizeY, Image* dest, int destX, int destY)
{
    if (sizeY <= 0 || sizeX <= 0)
        return;
    int firstI, lastI, firstJ, lastJ;
    ClipSpan(sizeX, srcX, src->GetSizeX(), destX, dest->GetSizeX(), firstI, lastI);
    ClipSpan(sizeY, srcY, src->GetSizeY(), destY, dest->GetSizeY(), firstJ, lastJ);
    if (Image::CopyRawPixels(src, srcX + firstI, srcY + firstJ, lastI - firstI, lastJ - firstJ, dest, destX + firstI,
                             destY + firstJ))
        return;
    for (int j = firstJ; j < lastJ; ++j)
    {
        for (int i = firstI; i < lastI; ++i)
        {
            unsigned char r, g, b, a;
            src->GetPixel(srcX + i, srcY + j, r, g, b, a);
            const int x = destX + i, y = destY + j;
            if (a > 0 && x >= 0 && y >= 0 && x < dest->GetSizeX() && y < dest->GetSizeY())
                dest->SetPixel(x, y, r, g, b, a);
        }
    }
}
