// level_errors.cpp -- levelgen's error lines
#include "level_errors.h"
#include "level_grid.h"

#include <cstdio>

// Prints error lines and keeps one count for the whole run, so a caller can compare GetErrorCount
// before and after a step.
const char* const LEVEL_LIMIT_TEXT = "40 x 22 cells, the screen (levels are never scrolled)";

namespace
{

int sErrorCount = 0;

}  // namespace

void Error(const std::string& file, int line, const std::string& message)
{
    std::fprintf(stderr, "%s:%d: error: %s\n", file.c_str(), line, message.c_str());
    sErrorCount++;
}

int GetErrorCount() { return sErrorCount; }
