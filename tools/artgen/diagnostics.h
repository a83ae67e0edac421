// diagnostics.h -- build-log messages in the compiler's "file:line: error: text" shape
#pragma once

#include <string>

// Counts and prints the mistakes found in the sources, so the build log points at the line to fix.
class Diagnostics
{
public:
    // Prints "<file>:<line>: error: <message>" (or "<file>: error: ..." when line is 0) to standard error.
    void Error(const std::string& file, int line, const std::string& message);

    int GetErrorCount() const { return mErrorCount; }

private:
    int mErrorCount = 0;
};
