// platform_web.cpp -- the browser's platform services: the stored documents folder, the page's
// frame loop, Emscripten's SDL key table and surfaces
#include "platform/platform.h"

#include <GL/gl.h>
#include <SDL.h>
#include <emscripten.h>

#include <string>

#include "utils/assert.h"

// Emscripten's own home folder; the documents folder under it is kept in the browser's IndexedDB.
static const char* const DOCUMENTS_FOLDER = "/home/web_user/Documents";

// The EM_JS bodies below are JavaScript; clang-format would read them as C++ and break them.
// clang-format off

// Mounts IndexedDB's file system over the documents folder and reads what it holds into memory;
// false when the browser keeps no data for the page (storage blocked, some private windows).
EM_ASYNC_JS(int, LoadStoredDocuments, (const char* folder), {
    const path = UTF8ToString(folder);
    if (typeof indexedDB == 'undefined' || !indexedDB)
        return 0;  // Emscripten's IDBFS would stop the program for that
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        return 0;
    }
    return await new Promise((resolve) => FS.syncfs(true, (error) => resolve(error ? 0 : 1)));
});

// Writes the documents folder back to IndexedDB; true once the browser has stored it.
EM_ASYNC_JS(int, StoreDocuments, (), {
    return await new Promise((resolve) => FS.syncfs(false, (error) => resolve(error ? 0 : 1)));
});

// Tells the page (page.js) what became of the stored progress.
EM_JS(void, TellPage, (const char* what), {
    const handler = Module[UTF8ToString(what)];
    if (handler)
        handler();
});

// Emscripten's SDL keeps a surface's pixels in a 2D canvas and copies them into memory on
// SDL_LockSurface (and back on unlock, which it refuses once a GL window is open); loaded
// pictures drop their canvas altogether. A surface held locked from its start keeps its pixels in
// memory for good, and every later lock and unlock only counts. A new surface starts transparent
// black, as SDL's do, without a read of its blank canvas.
EM_JS(void, HoldSurfaceLocked, (SDL_Surface* surface), {
    const held = SDL.surfaces[surface];
    if (!held)
        return;
    if (held.source === 'CreateRGBSurface' && held.buffer) {
        HEAPU8.fill(0, held.buffer, held.buffer + held.width * held.height * 4);
    } else if (held.canvas) {
        _SDL_LockSurface(surface);  // a picture drawn in its canvas (text): read once
        return;
    }
    held.locked++;
});

// WebGL answers glGetError only after the GPU has caught up with every call before it, which
// made the checks after each drawing step most of the cost of a frame. Here glGetError gives the
// errors that Emscripten's GL layer records itself as it checks the calls; the context's own
// errors are read about once a second (CheckGlContext, from RunFrames).
EM_JS(GLenum, TakeRecordedGlError, (), {
    const error = GL.lastError || 0;
    GL.lastError = 0;
    return error;
});
EM_JS(GLenum, TakeContextGlError, (), { return GLctx ? GLctx.getError() : 0; });

// A browser shows a gamepad to the page only once one of its buttons is pressed, long after the
// game looked for controllers at its start: page.js counts the connections.
EM_JS(int, GamepadConnections, (), { return Module.tavrinGamepadConnections || 0; });

// clang-format on

extern "C" GLenum glGetError(void) { return TakeRecordedGlError(); }

// The context's own errors are read once in this many frames (about a second). Even once a frame
// the read made the page wait for the GPU: about 2 ms of every frame of the level selection and of
// play on software WebGL, and the rest of the frame's time on a loaded machine.
static const unsigned GL_CONTEXT_CHECK_FRAMES = 60;

// What the context found wrong since the last look, reported like every GL check.
static void CheckGlContext()
{
    static unsigned sFrames = 0;
    if (++sFrames < GL_CONTEXT_CHECK_FRAMES)
        return;
    sFrames = 0;
    if (TakeContextGlError() != GL_NO_ERROR)
        ReportAssertionFailure("glGetError() == GL_NO_ERROR", __FILE__, __LINE__);
}

static bool sStorageKept = false;

void PreparePlatform()
{
    // Before the first frame: the intro's first frame already runs with the stored progress.
    sStorageKept = LoadStoredDocuments(DOCUMENTS_FOLDER) != 0;
    if (!sStorageKept)
        TellPage("tavrinStorageUnavailable");
}

std::string WhyNoWindow() { return std::string(); }

void RunFrames(const std::function<bool()>& runFrame, const std::function<unsigned()>& frameTime)
{
    // A page has no window to close and no Alt+F4 of its own: the game runs until the tab is
    // closed, and every save is already stored by then.
    for (;;)
    {
        const unsigned start = SDL_GetTicks();
        runFrame();
        CheckGlContext();
        const unsigned elapsed = SDL_GetTicks() - start;
        const unsigned target = frameTime();
        if (elapsed >= target)
            emscripten_sleep(0);  // a late frame still hands the page its turn (events, drawing)
        else
            SDL_Delay(target - elapsed);
    }
}

bool SyncSaveFolder()
{
    if (sStorageKept && StoreDocuments())
        return true;
    TellPage("tavrinSaveFailed");
    return false;
}

bool CanKeepSaveFolder() { return sStorageKept; }

bool IsFocusLossEvent(const SDL_Event& event)
{
    // Emscripten's SDL reports the window's blur as focus lost and a hidden tab as hidden; the
    // page turns the canvas losing the keyboard to the rest of the page into a blur too.
    return event.type == SDL_WINDOWEVENT &&
           (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_HIDDEN);
}

static int sControllerConnections = 0;

bool TakeControllerConnected()
{
    const int connections = GamepadConnections();
    if (connections == sControllerConnections)
        return false;
    sControllerConnections = connections;
    return true;
}

// Emscripten's SDL asks the Gamepad API by itself only when SDL_Init was given SDL_INIT_JOYSTICK,
// which the render system's start does not ask for.
void UpdateControllers() { SDL_JoystickUpdate(); }

const Uint8* GetKeyTable(int* count)
{
    // Emscripten's SDL_GetKeyState leaves the count alone; its table covers every key code.
    return SDL_GetKeyboardState(count);
}

unsigned KeyCharacterCode(const SDL_keysym& key)
{
    // Emscripten's SDL gives a key without a character (an arrow, Shift) its key code as the
    // character; SDL on the desktop gives 0.
    if ((key.sym & SDLK_SCANCODE_MASK) != 0 && static_cast<unsigned>(key.sym) == key.unicode)
        return 0;
    return key.unicode;
}

// A channel's shift and loss from its mask, which is all that Emscripten's SDL fills in.
static void DescribeChannel(Uint32 mask, Uint8& shift, Uint8& loss)
{
    const int bits = __builtin_popcount(mask);
    shift = static_cast<Uint8>(mask != 0 ? __builtin_ctz(mask) : 0);
    loss = static_cast<Uint8>(bits >= 8 ? 0 : 8 - bits);
}

void KeepPixelsInMemory(SDL_Surface* surface)
{
    if (!surface)
        return;
    HoldSurfaceLocked(surface);
    SDL_PixelFormat* format = surface->format;
    if (format && format->BytesPerPixel == 4)
    {
        DescribeChannel(format->Rmask, format->Rshift, format->Rloss);
        DescribeChannel(format->Gmask, format->Gshift, format->Gloss);
        DescribeChannel(format->Bmask, format->Bshift, format->Bloss);
        DescribeChannel(format->Amask, format->Ashift, format->Aloss);
    }
}

bool LockPixels(SDL_Surface* surface) { return surface->pixels != nullptr; }

// The pixels stay in memory (KeepPixelsInMemory): nothing goes back to a canvas, which Emscripten's
// SDL does not allow at all once a GL window is open.
void UnlockPixels(SDL_Surface*) {}

int TextureEdgeClamp() { return GL_CLAMP_TO_EDGE; }

// Emscripten's emulation of the fixed-function GL has neither glCopyPixels nor glPixelZoom; the
// render system draws its texture instead.
bool CopyBackBufferRect(int, int, int, int, int, int, float) { return false; }
