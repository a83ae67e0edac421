// gl_probe.cpp -- the least a frame of the game's window can cost, drawn several ways to find the floor
//
// The yardstick for the game's CPU figures (bench/cpu_per_frame.sh): the same window (1010 x 578,
// SDL 1.2, double-buffered OpenGL), the same 16 ms pacing, and per frame only what puts the game's
// picture on screen: the four border bands and a 320 x 176 picture scaled x3 into the 960 x 528
// game area, then the swap. Each variant below shows exactly the same pixels (the last frame's
// window is read back and hashed, so cpu_per_frame.sh can check), and costs what its way of drawing
// costs in the driver; the cheapest is the floor the game is measured against.
//
//   clear        clear the whole window, the bands as four quads, the picture as a textured quad
//                (what the game's frame did at first: most pixels written twice)
//   bands        no clear: the bands as four quads and the textured quad cover every pixel once
//   scissor      the bands as four scissored clears in the border colour, then the textured quad
//   drawpixels   the bands as scissored clears, the picture with glDrawPixels and glPixelZoom 3
//   nodepth      as bands, on a window asked for no depth and no stencil buffer
//   replace      as nodepth, the picture's texture replacing the colour instead of modulating it
//
// Like the game, the probe runs Mesa's software renderer on its own thread (LP_NUM_THREADS=0)
// unless the environment names a value.
//
// usage: gl_probe [frames [variant]]   (default 750 frames, about 12 s; variant "clear")
// Prints "frames run: N", then "picture: <hash of the last frame's window>".
#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

const int WINDOW_X = 1010, WINDOW_Y = 578;
const int VIRTUAL_X = 320, VIRTUAL_Y = 176;
const int SCALE = 3;
const int TEXTURE_X = 512, TEXTURE_Y = 256;
const Uint32 FRAME_TIME_MS = 16;
const float BORDER[4] = {124.0f / 255.0f, 112.0f / 255.0f, 218.0f / 255.0f, 1.0f};

// Window coordinates of the game area, y downwards.
const int LEFT = (WINDOW_X - VIRTUAL_X * SCALE) / 2, TOP = (WINDOW_Y - VIRTUAL_Y * SCALE) / 2;
const int RIGHT = LEFT + VIRTUAL_X * SCALE, BOTTOM = TOP + VIRTUAL_Y * SCALE;

enum Variant
{
    VARIANT_CLEAR,
    VARIANT_BANDS,
    VARIANT_SCISSOR,
    VARIANT_DRAWPIXELS,
    VARIANT_NODEPTH,
    VARIANT_REPLACE,
};

const char* const VARIANT_NAMES[] = {"clear", "bands", "scissor", "drawpixels", "nodepth", "replace"};

// A 320 x 176 picture with some structure, so the texture reads are not all of one cache line;
// rows bottom-up as OpenGL takes them, in a 512 x 256 block.
std::vector<unsigned char> MakePicture()
{
    std::vector<unsigned char> pixels(static_cast<size_t>(TEXTURE_X) * TEXTURE_Y * 4, 255);
    for (int y = 0; y < VIRTUAL_Y; ++y)
        for (int x = 0; x < VIRTUAL_X; ++x)
        {
            unsigned char* p = &pixels[(static_cast<size_t>(y) * TEXTURE_X + x) * 4];
            p[0] = static_cast<unsigned char>(x * 7);
            p[1] = static_cast<unsigned char>(y * 5);
            p[2] = static_cast<unsigned char>((x ^ y) * 3);
        }
    return pixels;
}

GLuint MakeTexture(const std::vector<unsigned char>& pixels)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, TEXTURE_X, TEXTURE_Y, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

void Quad(int x0, int y0, int x1, int y1)
{
    glVertex2i(x0, y0);
    glVertex2i(x1, y0);
    glVertex2i(x1, y1);
    glVertex2i(x0, y1);
}

void BandQuads()
{
    glDisable(GL_TEXTURE_2D);
    glColor4f(BORDER[0], BORDER[1], BORDER[2], BORDER[3]);
    glBegin(GL_QUADS);
    Quad(0, 0, WINDOW_X, TOP);
    Quad(0, BOTTOM, WINDOW_X, WINDOW_Y);
    Quad(0, TOP, LEFT, BOTTOM);
    Quad(RIGHT, TOP, WINDOW_X, BOTTOM);
    glEnd();
}

// The same bands as cleared rectangles; glScissor counts rows from the bottom.
void BandClears()
{
    glClearColor(BORDER[0], BORDER[1], BORDER[2], BORDER[3]);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, WINDOW_Y - TOP, WINDOW_X, TOP);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 0, WINDOW_X, WINDOW_Y - BOTTOM);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, WINDOW_Y - BOTTOM, LEFT, BOTTOM - TOP);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(RIGHT, WINDOW_Y - BOTTOM, WINDOW_X - RIGHT, BOTTOM - TOP);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void PictureQuad(GLuint texture, bool replace)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, replace ? GL_REPLACE : GL_MODULATE);
    const float s = static_cast<float>(VIRTUAL_X) / TEXTURE_X, t = static_cast<float>(VIRTUAL_Y) / TEXTURE_Y;
    // The picture's rows run bottom-up, so its first row goes to the bottom of the area.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(LEFT, BOTTOM);
    glTexCoord2f(s, 0.0f);
    glVertex2i(RIGHT, BOTTOM);
    glTexCoord2f(s, t);
    glVertex2i(RIGHT, TOP);
    glTexCoord2f(0.0f, t);
    glVertex2i(LEFT, TOP);
    glEnd();
}

void PicturePixels(const std::vector<unsigned char>& pixels)
{
    glPixelZoom(static_cast<float>(SCALE), static_cast<float>(SCALE));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, TEXTURE_X);
    // The projection counts rows downwards: the bottom-left corner of the game area.
    glRasterPos2i(LEFT, BOTTOM);
    glDrawPixels(VIRTUAL_X, VIRTUAL_Y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void DrawFrame(Variant variant, GLuint texture, const std::vector<unsigned char>& pixels)
{
    switch (variant)
    {
    case VARIANT_CLEAR:
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        BandQuads();
        PictureQuad(texture, false);
        break;
    case VARIANT_BANDS:
    case VARIANT_NODEPTH:
        BandQuads();
        PictureQuad(texture, false);
        break;
    case VARIANT_REPLACE:
        BandQuads();
        PictureQuad(texture, true);
        break;
    case VARIANT_SCISSOR:
        BandClears();
        PictureQuad(texture, false);
        break;
    case VARIANT_DRAWPIXELS:
        BandClears();
        PicturePixels(pixels);
        break;
    }
}

// FNV-1a over the whole back buffer: equal for every variant when they show the same pixels.
unsigned long long HashWindow()
{
    std::vector<unsigned char> rgba(static_cast<size_t>(WINDOW_X) * WINDOW_Y * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WINDOW_X, WINDOW_Y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    unsigned long long hash = 1469598103934665603ull;
    for (size_t i = 0; i < rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c)  // the window's alpha is not shown
        {
            hash ^= rgba[i + c];
            hash *= 1099511628211ull;
        }
    return hash;
}

}  // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 750;
    int variant = VARIANT_CLEAR;
    if (argc > 2)
    {
        const int count = static_cast<int>(sizeof VARIANT_NAMES / sizeof VARIANT_NAMES[0]);
        for (variant = 0; variant < count && std::strcmp(argv[2], VARIANT_NAMES[variant]) != 0; ++variant)
        {
        }
        if (variant == count)
        {
            std::fprintf(stderr, "gl_probe: unknown variant \"%s\"\n", argv[2]);
            return 2;
        }
    }
    setenv("LP_NUM_THREADS", "0", 0);
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0)
    {
        std::fprintf(stderr, "gl_probe: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (variant == VARIANT_NODEPTH || variant == VARIANT_REPLACE)
    {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    }
    if (!SDL_SetVideoMode(WINDOW_X, WINDOW_Y, 0, SDL_OPENGL))
    {
        std::fprintf(stderr, "gl_probe: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    glViewport(0, 0, WINDOW_X, WINDOW_Y);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, WINDOW_X, WINDOW_Y, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const std::vector<unsigned char> pixels = MakePicture();
    const GLuint texture = MakeTexture(pixels);

    int frame = 0;
    unsigned long long picture = 0;
    for (bool quit = false; frame < frames && !quit; ++frame)
    {
        const Uint32 start = SDL_GetTicks();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            quit = quit || event.type == SDL_QUIT;
        DrawFrame(static_cast<Variant>(variant), texture, pixels);
        glFlush();
        if (frame + 1 == frames)
            picture = HashWindow();
        SDL_GL_SwapBuffers();
        const Uint32 elapsed = SDL_GetTicks() - start;
        if (elapsed < FRAME_TIME_MS)
            SDL_Delay(FRAME_TIME_MS - elapsed);
    }
    glDeleteTextures(1, &texture);
    SDL_Quit();
    std::printf("frames run: %d\npicture: %016llx\n", frame, picture);
    return 0;
}
