// file_output.h -- writing generated files only when their bytes change
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Puts bytes at path, creating its folders, unless the file already holds exactly these bytes
// (so an unchanged picture or sound keeps its time stamp and nothing downstream rebuilds).
// Writes a temporary file beside it and renames it over, so a cut-off run leaves no half file.
enum class WriteResult
{
    UNCHANGED,
    WRITTEN,
    FAILED
};
WriteResult WriteIfChanged(const std::string& path, const std::vector<uint8_t>& bytes);
