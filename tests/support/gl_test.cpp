// gl_test.cpp -- a test fixture with the game's window and GL context, and read-backs of what was drawn
#include "support/gl_test.h"

#include "rendering/image.h"
#include "rendering/render_sys.h"

#include <GL/gl.h>
#include <SDL.h>

#include <ostream>

void PrintTo(const Rgb& colour, std::ostream* os)
{
    *os << "(" << int(colour.r) << ", " << int(colour.g) << ", " << int(colour.b) << ")";
}

bool OpenRenderSys(int virtualSizeX, int virtualSizeY, int windowSizeX, int windowSizeY)
{
    if (!RenderSys::Create())
        return false;
    // A new window brings a new GL context: forget what image drawing set up in the last one.
    Image::SetBlendMode(BLEND_ALPHA);
    Image::ResetBoundTexture();
    return RenderSys::Get()->SetVideoMode(virtualSizeX, virtualSizeY, windowSizeX, windowSizeY, false);
}

void CloseRenderSys()
{
    RenderSys::Destroy();
    SDL_Quit();
}

void GlTest::SetUp() { ASSERT_TRUE(OpenRenderSys(320, 176, 1010, 578)) << SDL_GetError(); }

void GlTest::TearDown() { CloseRenderSys(); }

namespace
{

// The frame is composed at the virtual size and scaled into the window when shown: a read shows
// it first, so that it sees the window as the player would, and then lets the test draw on.
Rgb ReadGlPixel(int x, int yFromBottom)
{
    RenderSys::Get()->ShowVirtualScreen();
    uint8_t rgba[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, yFromBottom, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    RenderSys::Get()->ResumeFrame();
    return Rgb{rgba[0], rgba[1], rgba[2]};
}

}  // namespace

Rgb ReadWindowPixel(int x, int y)
{
    RenderSys* renderSys = RenderSys::Get();
    return ReadGlPixel(x, renderSys->GetWindowSizeY() - 1 - y);
}

VirtualScreen ReadVirtualScreen()
{
    RenderSys* renderSys = RenderSys::Get();
    VirtualScreen screen;
    screen.sizeX = renderSys->GetVirtualSizeX();
    screen.sizeY = renderSys->GetVirtualSizeY();
    const int scale = renderSys->GetScale();
    if (scale <= 0)
        return screen;
    const int areaX = renderSys->GetViewportX();
    const int areaY = renderSys->GetViewportY();
    // Read the whole game area at once; GL rows run upwards from the bottom.
    std::vector<uint8_t> rgba(static_cast<size_t>(renderSys->GetViewportSizeX()) * renderSys->GetViewportSizeY() * 4);
    renderSys->ShowVirtualScreen();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(areaX, areaY, renderSys->GetViewportSizeX(), renderSys->GetViewportSizeY(), GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    renderSys->ResumeFrame();
    screen.pixels.resize(static_cast<size_t>(screen.sizeX) * screen.sizeY);
    for (int y = 0; y < screen.sizeY; ++y)
    {
        const int row = (screen.sizeY - 1 - y) * scale + scale / 2;
        for (int x = 0; x < screen.sizeX; ++x)
        {
            const int column = x * scale + scale / 2;
            const uint8_t* p = &rgba[(static_cast<size_t>(row) * renderSys->GetViewportSizeX() + column) * 4];
            screen.pixels[static_cast<size_t>(y) * screen.sizeX + x] = Rgb{p[0], p[1], p[2]};
        }
    }
    return screen;
}
