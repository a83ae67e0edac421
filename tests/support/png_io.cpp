// png_io.cpp -- libpng behind ReadPng and WritePng
#include "support/png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace
{

// Closes the FILE on every way out of the reader and writer.
// A failed read is an ordinary false result for the caller, not a message on the console.
void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// A warning handler that returns lets libpng carry on, so a picture with only minor flaws still
// reads. An error handler must not return, which is why QuietError jumps.
void QuietWarning(png_structp, png_const_charp) {}

// A plain aggregate filled with braces straight from fopen, so it has to accept a null FILE as
// well.
struct FileCloser
{
    FILE* file;
    ~FileCloser()
    {
        if (file)
            fclose(file);
    }
};

// Expects the eight signature bytes to be consumed already. On a false result out may be partly
// filled, and ReadPng empties it.
bool ReadRows(png_structp png, png_infop info, PngImage& out)
{
    // libpng reports errors by longjmp; nothing with a destructor may live between here and the jump.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);

    // Normalise every colour type to 8-bit RGBA.
    if (bitDepth == 16)
        png_set_strip_16(png);
    // The format conversions are only requested here; libpng applies them later, as each row is
    // read.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    // A tRNS chunk marks transparent colours without an alpha channel; this turns it into real
    // alpha bytes.
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Opaque alpha is added only if neither the colour type nor tRNS supplies one, so a pixel ends
    // up with four bytes and not five.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Must follow the requests above and precede png_get_rowbytes, which otherwise reports the row
    // size of the unconverted file.
    png_read_update_info(png, info);
    // Rows are stored width * 4 bytes apart, so a longer row would run over the next one, or past
    // the buffer at the last.
    if (png_get_rowbytes(png, info) != width * 4)
        return false;

    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, &out.rgba[static_cast<size_t>(y) * width * 4], nullptr);
    // Reads through to the end of the file, so damage behind the last row still jumps back and
    // gives false.
    png_read_end(png, nullptr);
    return true;
}

// An error in any libpng call below lands back at setjmp and becomes a false result.
bool WriteRows(png_structp png, png_infop info, int width, int height, const std::vector<uint8_t>& rgba)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * width * 4]));
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

uint32_t PngImage::PixelRgba(int x, int y) const
{
    const uint8_t* p = Pixel(x, y);
    // Bytes 10 20 30 FF give 0x102030FF. The casts come before the shifts because a uint8_t
    // promotes to signed int, which 0xFF << 24 would overflow.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool ReadPng(const std::string& path, PngImage& out)
{
    // Emptied first, so the early returns don't leave an earlier picture in out.
    out = PngImage();
    FileCloser file{fopen(path.c_str(), "rb")};
    if (!file.file)
        return false;
    png_byte signature[8];
    if (fread(signature, 1, 8, file.file) != 8 || png_sig_cmp(signature, 0, 8) != 0)
        return false;

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info)
    {
        png_init_io(png, file.file);
        // The check above moved the file past the signature; without this libpng would look for it
        // again at byte 8.
        png_set_sig_bytes(png, 8);
        ok = ReadRows(png, info, out);
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok)
        out = PngImage();
    return ok;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    // Checked before fopen, because mode "wb" would already have truncated an existing file. A 3 x
    // 2 picture needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        return false;
    FileCloser file{fopen(path.c_str(), "wb")};
    if (!file.file)
        return false;

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info)
    {
        png_init_io(png, file.file);
        ok = WriteRows(png, info, width, height, rgba);
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // fclose flushes the last buffered bytes and can fail, on a full disk for example, so its
    // result counts. Clearing the pointer keeps FileCloser from closing the file twice.
    bool closed = fclose(file.file) == 0;
    file.file = nullptr;
    return ok && closed;
}

bool WritePng(const std::string& path, const PngImage& image)
{
    return WritePng(path, image.width, image.height, image.rgba);
}
