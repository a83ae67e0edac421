// frame_capture.h -- the virtual screen read back from the window and written as a PNG
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Shows the frame being drawn (RenderSys::ShowVirtualScreen; call before RenderSys::EndFrame) and
// reads it back at the centre of every virtual pixel's block of window pixels: 320 x 176 opaque
// RGBA pixels, one sample per virtual pixel, rows from the top. False when the window is too small for the virtual screen.
bool ReadVirtualScreen(std::vector<uint8_t>& rgba);

// Writes virtual-screen pixels as a PNG, scale times larger (each pixel a scale x scale block).
// False when the file cannot be written.
bool WritePicture(const std::string& path, const std::vector<uint8_t>& rgba, int scale);

// "<folder>/frame_000042.png".
std::string FramePath(const std::string& folder, int frame);
