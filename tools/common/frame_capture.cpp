// frame_capture.cpp -- one glReadPixels of the game area, sampled down to virtual pixels
#include "frame_capture.h"

#include <GL/gl.h>

#include <cstdio>

#include "common/gif_output.h"
#include "common/png_output.h"
#include "rendering/render_sys.h"

// Reads the drawn game area from the OpenGL back buffer, keeps one sample per virtual pixel, and
// saves such pixels as PNG files. ReadVirtualScreen delivers packed RGBA rows from the top, the
// layout WritePicture expects. Both ask RenderSys for the size, so it must not change between the
// two calls.
bool ReadVirtualScreen(std::vector<uint8_t>& rgba)
{
    RenderSys* renderSys = RenderSys::Get();
    const int scale = renderSys->GetScale();
    const int sizeX = renderSys->GetVirtualSizeX();
    const int sizeY = renderSys->GetVirtualSizeY();
    const int areaX = renderSys->GetViewportSizeX();
    const int areaY = renderSys->GetViewportSizeY();
    // Keeps every sample position below inside the area that is read.
    if (scale <= 0 || areaX < sizeX * scale || areaY < sizeY * scale)
        return false;

    // The picture as it will be shown: the frame scaled into the window.
    renderSys->ShowVirtualScreen();
    std::vector<uint8_t> area(static_cast<size_t>(areaX) * areaY * 4);
    // Rows come without padding, as the index arithmetic below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(renderSys->GetViewportX(), renderSys->GetViewportY(), areaX, areaY, GL_RGBA, GL_UNSIGNED_BYTE,
                 area.data());

    // GL rows run upwards from the bottom; the picture's rows run downwards.
    rgba.assign(static_cast<size_t>(sizeX) * sizeY * 4, 0);
    for (int y = 0; y < sizeY; ++y)
    {
        // Row of the block's middle, counted from the bottom. With 176 rows at scale 3, y = 0
        // gives 175 * 3 + 1 = 526, the middle of window rows 525 to 527.
        const int row = (sizeY - 1 - y) * scale + scale / 2;
        for (int x = 0; x < sizeX; ++x)
        {
            const uint8_t* from = &area[(static_cast<size_t>(row) * areaX + x * scale + scale / 2) * 4];
            uint8_t* to = &rgba[(static_cast<size_t>(y) * sizeX + x) * 4];
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            // The alpha in the frame buffer is not used; a saved picture is always opaque.
            to[3] = 255;
        }
    }
    return true;
}

// An UNCHANGED result counts as success, since the file already holds this picture.
bool WritePicture(const std::string& path, const std::vector<uint8_t>& rgba, int scale)
{
    RenderSys* renderSys = RenderSys::Get();
    const int sizeX = renderSys->GetVirtualSizeX();
    const int sizeY = renderSys->GetVirtualSizeY();
    std::vector<uint8_t> png;
    return EncodePng(sizeX * scale, sizeY * scale, ScalePixels(rgba, sizeX, sizeY, scale), png) &&
           WriteIfChanged(path, png) != WriteResult::FAILED;
}

std::string FramePath(const std::string& folder, int frame)
{
    char name[32];
    // Six digits are a minimum: frame 1234567 gives "frame_1234567.png", which still fits the
    // buffer.
    std::snprintf(name, sizeof name, "frame_%06d.png", frame);
    return folder + "/" + name;
}
