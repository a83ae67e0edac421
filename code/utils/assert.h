// assert.h -- invariant checks that stay on in shipped builds: report the failed condition, then carry on
#pragma once

// Called for every failed check with the condition text, the source file and the line.
typedef void (*AssertionHandler)(const char* condition, const char* file, int line);

// Reports a failed check through the installed handler (standard error by default).
void ReportAssertionFailure(const char* condition, const char* file, int line);

// Installs a handler (null restores the default) and returns the previous one; tests use it to
// collect failures.
AssertionHandler SetAssertionHandler(AssertionHandler handler);

// Checks cond; on failure reports its text and evaluates to false, so callers can write
// if (!ASSERT(image)) return false;
#define ASSERT(cond) ((cond) ? true : (ReportAssertionFailure(#cond, __FILE__, __LINE__), false))
