// diagnostics.cpp -- error messages for the build log
#include "diagnostics.h"

#include <cstdio>

void Diagnostics::Error(const std::string& file, int line, const std::string& message)
{
    if (line > 0)
        fprintf(stderr, "%s:%d: error: %s\n", file.c_str(), line, message.c_str());
    else
        fprintf(stderr, "%s: error: %s\n", file.c_str(), message.c_str());
    ++mErrorCount;
}
