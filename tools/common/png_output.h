// png_output.h -- encoding RGBA pixels as PNG and writing files only when their bytes change
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encodes width x height RGBA bytes as an 8-bit RGBA PNG in memory. Same pixels, same bytes:
// no time stamp or other varying chunk is written. False if libpng fails.
bool EncodePng(int width, int height, const std::vector<uint8_t>& rgba, std::vector<uint8_t>& out);

// Puts bytes at path, creating its folders, unless the file already holds exactly these bytes
// (so an unchanged picture keeps its time stamp and nothing downstream rebuilds).
// Writes a temporary file beside it and renames it over, so a cut-off run leaves no half file.
enum class WriteResult { UNCHANGED, WRITTEN, FAILED };
WriteResult WriteIfChanged(const std::string& path, const std::vector<uint8_t>& bytes);
