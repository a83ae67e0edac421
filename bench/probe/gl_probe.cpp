// gl_probe.cpp -- the least a frame of the game's window can cost: clear, border, one textured quad, swap
//
// The yardstick for the game's CPU figures (bench/cpu_per_frame.sh): the same window (1010 x 578,
// SDL 1.2, double-buffered OpenGL), the same 16 ms pacing, and per frame only a clear, the four
// border bands, one nearest-filtered 960 x 528 quad of a 320 x 176 picture, and the swap. The
// game's figures divided by the probe's, from the same job, say how close the game is to the floor
// whatever the load of the machine.
//
// usage: gl_probe [frames]   (default 750, about 12 s); prints "frames run: N" at the end
#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

const int WINDOW_X = 1010, WINDOW_Y = 578;
const int VIRTUAL_X = 320, VIRTUAL_Y = 176;
const int SCALE = 3;
const int TEXTURE_X = 512, TEXTURE_Y = 256;
const Uint32 FRAME_TIME_MS = 16;

// A 320 x 176 picture with some structure, so the texture reads are not all of one cache line.
GLuint MakeTexture()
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

void DrawFrame(GLuint texture)
{
    const int left = (WINDOW_X - VIRTUAL_X * SCALE) / 2, top = (WINDOW_Y - VIRTUAL_Y * SCALE) / 2;
    const int right = left + VIRTUAL_X * SCALE, bottom = top + VIRTUAL_Y * SCALE;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glColor4f(124.0f / 255.0f, 112.0f / 255.0f, 218.0f / 255.0f, 1.0f);
    glBegin(GL_QUADS);
    Quad(0, 0, WINDOW_X, top);
    Quad(0, bottom, WINDOW_X, WINDOW_Y);
    Quad(0, top, left, bottom);
    Quad(right, top, WINDOW_X, bottom);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const float s = static_cast<float>(VIRTUAL_X) / TEXTURE_X, t = static_cast<float>(VIRTUAL_Y) / TEXTURE_Y;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(left, top);
    glTexCoord2f(s, 0.0f);
    glVertex2i(right, top);
    glTexCoord2f(s, t);
    glVertex2i(right, bottom);
    glTexCoord2f(0.0f, t);
    glVertex2i(left, bottom);
    glEnd();
    glFlush();
    SDL_GL_SwapBuffers();
}

}  // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 750;
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0)
    {
        std::fprintf(stderr, "gl_probe: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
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
    const GLuint texture = MakeTexture();

    int frame = 0;
    for (bool quit = false; frame < frames && !quit; ++frame)
    {
        const Uint32 start = SDL_GetTicks();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            quit = quit || event.type == SDL_QUIT;
        DrawFrame(texture);
        const Uint32 elapsed = SDL_GetTicks() - start;
        if (elapsed < FRAME_TIME_MS)
            SDL_Delay(FRAME_TIME_MS - elapsed);
    }
    glDeleteTextures(1, &texture);
    SDL_Quit();
    std::printf("frames run: %d\n", frame);
    return 0;
}
