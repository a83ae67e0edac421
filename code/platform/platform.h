// platform.h -- the few services that differ between the desktop and the browser
#pragma once

// Each platform has one source file in a folder of its own (platform/linux/, platform/web/ ...);
// the build compiles the folder of the platform it builds for and no other, so no game code
// needs to ask which platform it runs on.

#include <SDL.h>

#include <functional>
#include <string>

// Readies the process before SDL starts. The desktop lets Mesa's software renderer draw on the
// program's own thread (LP_NUM_THREADS=0) unless the player set a value of their own; the
// browser mounts the page's persistent store over the documents folder and reads it in, so the
// first frame already has the stored progress.
void PreparePlatform();

// Empty when a window can be opened; otherwise why not, for the one line the player is shown.
// The desktop checks for an X display before SDL may fall back to drawing on the text terminal.
std::string WhyNoWindow();

// Runs the program's frames until one asks to quit: runFrame is one frame without its sleep (true
// on a quit request), and each frame is then filled to frameTime() milliseconds, read after the
// frame (slow mode may have changed it). The desktop loops here and sleeps; on a page nothing asks
// to quit (closing the tab ends the game), and every frame hands the page its turn, a late one too.
void RunFrames(const std::function<bool()>& runFrame, const std::function<unsigned()>& frameTime);

// Makes a file just written in the save folder durable where the platform needs a step of its
// own: nothing on the desktop (the file is on disk); the browser copies its file system to the
// page's persistent store and waits for it. False when that failed: the save does not count.
// Meant to be called right after the file is replaced.
bool SyncSaveFolder();

// False where the platform cannot keep the save folder from one run to the next at all (a browser
// that lets the page store nothing); the desktop always can.
bool CanKeepSaveFolder();

// True when the event says the game lost the keyboard or went out of sight, which stops a running
// level: SDL 1.2 on the desktop reports it as SDL_ACTIVEEVENT (input focus lost, iconified); the
// browser's SDL as SDL_WINDOWEVENT (the page blurred or hidden).
bool IsFocusLossEvent(const SDL_Event& event);

// True once after a controller was plugged in since the last call, where the platform hears of it
// without a new start of SDL's joystick subsystem: a browser shows a gamepad only once one of its
// buttons is pressed. Never on the desktop (controllers are looked for at the level selection).
bool TakeControllerConnected();

// Asks the open controllers what they hold, so that the coming event poll has their events:
// nothing on the desktop, where SDL's poll does so; the browser's SDL needs SDL_JoystickUpdate.
void UpdateControllers();

// SDL's table of held keys, indexed by key symbol, and its length (SDL_GetKeyState on the desktop).
const Uint8* GetKeyTable(int* count);

// The character code a key-down event types, as SDL 1.2 on the desktop gives it: 0 for a key
// without a character (an arrow, Shift).
unsigned KeyCharacterCode(const SDL_keysym& key);

// Keeps a new or loaded surface's pixels in memory, readable and writable, for its whole life;
// called before any pixel work on it. Nothing to do where SDL does so anyway (the desktop).
void KeepPixelsInMemory(SDL_Surface* surface);

// Pixel access to a surface between the two calls (SDL_LockSurface and SDL_UnlockSurface on the
// desktop); false when the pixels cannot be reached.
bool LockPixels(SDL_Surface* surface);
void UnlockPixels(SDL_Surface* surface);

// The texture wrap mode that keeps a picture's edges to itself: OpenGL 1.x's GL_CLAMP on the
// desktop; WebGL has only GL_CLAMP_TO_EDGE.
int TextureEdgeClamp();

// Draws the back buffer's rectangle at (fromX, fromY), sizeX x sizeY pixels, again with its
// bottom-left corner at (toX, toY), each pixel a zoom x zoom block (OpenGL window coordinates, y
// upwards; the two may overlap, the copy reads first). Texturing, blending and the alpha test are
// off for the copy and come back as they were. On the desktop glCopyPixels with glPixelZoom, which
// costs the software renderer least of all the ways to show the frame; false where the platform's
// GL has no pixel copy (the browser's), and then nothing is drawn.
bool CopyBackBufferRect(int fromX, int fromY, int sizeX, int sizeY, int toX, int toY, float zoom);
