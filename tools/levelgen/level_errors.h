// level_errors.h -- levelgen's error lines: "file:line: error: message" on standard error
#pragma once

#include <string>

// Errors printed in one run; the rest are counted.
const int MAX_PRINTED_ERRORS = 100;

// Prints the line (control characters escaped) and counts it (line 0 when no line of the file is to blame).
void Error(const std::string& file, int line, const std::string& message);
// Errors printed so far in this run.
int GetErrorCount();
