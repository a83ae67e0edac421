// png_output.cpp -- libpng into memory
#include "common/png_output.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace
{

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A null flush function would make libpng use its stdio one, which takes the io pointer for a
// FILE*; here it points at a vector.
void NoFlush(png_structp) {}

// A libpng error in a call below jumps back to the setjmp, so this frame must stay live until the
// last write.
bool WriteRows(png_structp png, png_infop info, int width, int height, const std::vector<uint8_t>& rgba)
{
    // libpng reports failures by longjmp; nothing with a destructor lives in this frame.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * width * 4]));
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool EncodePng(int width, int height, const std::vector<uint8_t>& rgba, std::vector<uint8_t>& out)
{
    // Refused arguments leave out empty. A failure inside WriteRows can leave the bytes appended
    // so far, so out is a whole PNG only when the result is true.
    out.clear();
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info)
    {
        png_set_write_fn(png, &out, AppendBytes, NoFlush);
        ok = WriteRows(png, info, width, height, rgba);
    }
    // Reached after a libpng error too, since the jump ends in WriteRows, which returns here
    // normally.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ok;
}
