// cracktrogen.cpp -- paints the intro's pictures: the night-sky background, the two name logos with
// their outline shapes, and the raster bar. Run as: cracktrogen <data folder>
#include <cstdio>
#include <string>

#include "intro_pictures.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: cracktrogen <data folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/gfx/cracktro/";
    struct Output
    {
        const char* name;
        Picture picture;
    };
    LogoPictures chrome = PaintChromeLogo();
    LogoPictures fire = PaintFireLogo();
    const Output outputs[] = {
        {"background.png", PaintBackground()}, {"logo.png", chrome.logo},
        {"logo_white.png", chrome.outline},    {"logo2.png", fire.logo},
        {"logo2_white.png", fire.outline},     {"logo_raster.png", PaintRasterBar()},
    };
    for (const Output& output : outputs)
        if (!output.picture.SavePng(folder + output.name))
        {
            fprintf(stderr, "cracktrogen: cannot write %s%s\n", folder.c_str(), output.name);
            return 1;
        }
    return 0;
}
