// main.cpp -- iconscale: the desktop icon at one size, scaled up from pixel art by a whole factor
//
//   iconscale SIZE OUT.png SOURCE.png [SOURCE.png ...]
//
// Takes the largest square source whose side divides SIZE and repeats each of its pixels
// SIZE/side times in both directions (nearest neighbour), so the pixel art stays crisp at every
// size the desktop asks for. Exit code 0 when OUT.png holds the icon, 1 otherwise.
#include "common/png_output.h"
#include "common/text_words.h"
#include "utils/messages.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

const int MAX_SIZE = 1024;  // far above any icon size a desktop uses

struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Reads any PNG as 8-bit RGBA; false when it is missing or broken.
bool ReadPicture(const std::string& path, Picture& out)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    if (image.width == 0 || image.height == 0 || image.width > MAX_SIZE || image.height > MAX_SIZE)
    {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

// Each source pixel becomes a factor x factor block.
Picture ScaleUp(const Picture& source, int factor)
{
    Picture scaled;
    scaled.width = source.width * factor;
    scaled.height = source.height * factor;
    scaled.rgba.resize(size_t(scaled.width) * scaled.height * 4);
    for (int y = 0; y < scaled.height; ++y)
        for (int x = 0; x < scaled.width; ++x)
        {
            const uint8_t* from = &source.rgba[(size_t(y / factor) * source.width + x / factor) * 4];
            uint8_t* to = &scaled.rgba[(size_t(y) * scaled.width + x) * 4];
            for (int c = 0; c < 4; ++c)
                to[c] = from[c];
        }
    return scaled;
}

// The size argument as a number from 1 to MAX_SIZE; 0 when it is anything else.
int ParseSize(const char* text)
{
    long long value = 0;
    return ParseWholeNumber(text, 1, MAX_SIZE, value) ? static_cast<int>(value) : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    SetProgramName("iconscale");
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: iconscale SIZE OUT.png SOURCE.png [SOURCE.png ...]\n");
        return 1;
    }
    int size = ParseSize(argv[1]);
    if (!size)
    {
        PrintMessage("size '%s' is not a number from 1 to %d", argv[1], MAX_SIZE);
        return 1;
    }

    Picture best;
    for (int i = 3; i < argc; ++i)
    {
        Picture source;
        if (!ReadPicture(argv[i], source))
        {
            PrintMessage("cannot read %s as a PNG picture", argv[i]);
            return 1;
        }
        if (source.width == source.height && size % source.width == 0 && source.width > best.width)
            best = source;
    }
    if (!best.width)
    {
        PrintMessage("no square source divides %d", size);
        return 1;
    }

    std::vector<uint8_t> png;
    if (!EncodePng(size, size, ScaleUp(best, size / best.width).rgba, png) ||
        WriteIfChanged(argv[2], png) == WriteResult::FAILED)
    {
        PrintMessage("cannot write %s", argv[2]);
        return 1;
    }
    return 0;
}
