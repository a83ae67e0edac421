// frame_capture.h -- the virtual screen read back from the window and written as a PNG
#pragma once

#include <string>

// Reads the frame being drawn (call before RenderSys::EndFrame) at the centre of every virtual
// pixel's block of window pixels, so the picture is 320 x 176 with one sample per virtual pixel,
// and writes it as an opaque RGBA PNG. False when the file cannot be written.
bool CaptureFrame(const std::string& path);

// "<folder>/frame_000042.png".
std::string FramePath(const std::string& folder, int frame);
