// platform_linux.cpp -- the desktop's platform services: an X display, Mesa's threads, a plain loop
#include "platform/platform.h"

// glWindowPos2i (OpenGL 1.4) places the copy in window coordinates, whatever the matrices hold.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <SDL.h>

#include <dlfcn.h>

#include <cstdlib>

namespace
{

// True when the variable is there with a value; an empty DISPLAY names no display either.
bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// ALSA's own error handler prints every fault of its device search on stderr: without a sound
// card, eight lines at every start, before SDL gives up and the game says in one line that it
// plays silently. A handler of ours says nothing instead.
void IgnoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                     const char* /*format*/, ...)
{
}

// Sets the handler through ALSA's own API, in the very library SDL loads later (same name, same
// copy in the process). It stays loaded; a machine without ALSA has nothing to quieten.
void QuietenAlsa()
{
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    const SetHandler setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler)
        setHandler(IgnoreAlsaError);
}

}  // namespace

void PreparePlatform()
{
    QuietenAlsa();
    // Mesa's software renderer otherwise starts one drawing thread per core; at 320 x 176 scaled
    // once they cost more in hand-overs than they save. A player's own value wins (no overwrite).
    setenv("LP_NUM_THREADS", "0", 0);
}

std::string WhyNoWindow()
{
    // Without DISPLAY, SDL falls back to its text-terminal driver, whose OpenGL mode then fails
    // after it has taken over the terminal. A chosen driver (SDL_VIDEODRIVER) is the user's call.
    if (IsSet("DISPLAY") || IsSet("SDL_VIDEODRIVER"))
        return std::string();
    return "no X display to open a window on (DISPLAY is not set)";
}

void RunFrames(const std::function<bool()>& runFrame, const std::function<unsigned()>& frameTime)
{
    bool quit = false;
    while (!quit)
    {
        const unsigned start = SDL_GetTicks();
        quit = runFrame();
        // A slow frame is never made up for: the game counts frames, not time.
        const unsigned elapsed = SDL_GetTicks() - start;
        const unsigned target = frameTime();
        if (elapsed < target)
            SDL_Delay(target - elapsed);
    }
}

bool SyncSaveFolder() { return true; }

bool CanKeepSaveFolder() { return true; }

bool IsFocusLossEvent(const SDL_Event& event)
{
    const Uint8 focus = SDL_APPINPUTFOCUS | SDL_APPACTIVE;
    return event.type == SDL_ACTIVEEVENT && !event.active.gain && (event.active.state & focus) != 0;
}

bool TakeControllerConnected() { return false; }

void UpdateControllers() {}

const Uint8* GetKeyTable(int* count) { return SDL_GetKeyState(count); }

unsigned KeyCharacterCode(const SDL_keysym& key) { return key.unicode; }

void KeepPixelsInMemory(SDL_Surface* /*surface*/) {}

bool LockPixels(SDL_Surface* surface) { return SDL_LockSurface(surface) == 0; }

void UnlockPixels(SDL_Surface* surface) { SDL_UnlockSurface(surface); }

int TextureEdgeClamp() { return GL_CLAMP; }

bool CopyBackBufferRect(int fromX, int fromY, int sizeX, int sizeY, int toX, int toY, float zoom)
{
    // A copied fragment goes through the texturing, the alpha test and the blending of the moment,
    // like any other: off, each pixel is copied as it is.
    const GLboolean texturing = glIsEnabled(GL_TEXTURE_2D);
    const GLboolean alphaTest = glIsEnabled(GL_ALPHA_TEST);
    const GLboolean blending = glIsEnabled(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glWindowPos2i(toX, toY);
    glPixelZoom(zoom, zoom);
    glCopyPixels(fromX, fromY, sizeX, sizeY, GL_COLOR);
    glPixelZoom(1.0f, 1.0f);
    if (texturing)
        glEnable(GL_TEXTURE_2D);
    if (alphaTest)
        glEnable(GL_ALPHA_TEST);
    if (blending)
        glEnable(GL_BLEND);
    return true;
}
