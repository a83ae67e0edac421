// png_output.h -- encoding RGBA pixels as PNG (written to files with WriteIfChanged)
#pragma once

#include "common/file_output.h"

#include <cstdint>
#include <string>
#include <vector>

// Encodes width x height RGBA bytes as an 8-bit RGBA PNG in memory. Same pixels, same bytes:
// no time stamp or other varying chunk is written. False if libpng fails.
bool EncodePng(int width, int height, const std::vector<uint8_t>& rgba, std::vector<uint8_t>& out);
