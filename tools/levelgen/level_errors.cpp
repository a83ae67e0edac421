// level_errors.cpp -- levelgen's error lines
#include "level_errors.h"
#include "level_grid.h"

#include <cstdio>

#include "utils/messages.h"

// Prints error lines and keeps one count for the whole run, so a caller can compare GetErrorCount
// before and after a step.
const char* const LEVEL_LIMIT_TEXT = "40 x 22 cells, the screen (levels are never scrolled)";

namespace
{

int sErrorCount = 0;

}  // namespace

// A broken source can hold a mistake on every line: past the cap the lines are only counted, and
// the last printed one says so.
void Error(const std::string& file, int line, const std::string& message)
{
    sErrorCount++;
    if (sErrorCount <= MAX_PRINTED_ERRORS)
        std::fprintf(stderr, "%s:%d: error: %s\n", EscapeControlCharacters(file).c_str(), line,
                     EscapeControlCharacters(message).c_str());
    if (sErrorCount == MAX_PRINTED_ERRORS)
        std::fprintf(stderr, "levelgen: %d errors; any further ones are counted, not printed\n", MAX_PRINTED_ERRORS);
}

int GetErrorCount() { return sErrorCount; }
