// assert.cpp -- the reporting side of ASSERT
#include "utils/assert.h"

#include <cstdio>
#include <cstring>

namespace
{

AssertionHandler sHandler = nullptr;

// Only the file name: the build's absolute source paths say nothing to a player.
const char* BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

void ReportAssertionFailure(const char* condition, const char* file, int line)
{
    if (sHandler)
    {
        sHandler(condition, BaseName(file), line);
        return;
    }
    std::fprintf(stderr, "Assertion failed: %s (%s:%d)\n", condition, BaseName(file), line);
    std::fflush(stderr);
}

AssertionHandler SetAssertionHandler(AssertionHandler handler)
{
    AssertionHandler previous = sHandler;
    sHandler = handler;
    return previous;
}
