// test_support.h -- shared helpers for the tests: collected assertion failures, temporary folders, fixture paths
#pragma once

#include <string>
#include <vector>

// Collects every failed ASSERT while it lives (one at a time), instead of printing it.
class AssertionRecorder
{
public:
    AssertionRecorder();
    ~AssertionRecorder();

    const std::vector<std::string>& GetConditions() const;  // condition texts, in order
    bool Saw(const std::string& condition) const;           // that text was reported at least once
    int Count(const std::string& condition) const;
    bool IsEmpty() const;
    void Clear();
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    const std::string& GetPath() const { return mPath; }
    std::string Join(const std::string& relative) const { return mPath + "/" + relative; }
    // Writes a file (creating its folders) and returns its full path.
    std::string WriteFile(const std::string& relative, const std::string& contents) const;

private:
    std::string mPath;
};

// Full path of a file under tests/fixtures.
std::string FixturePath(const std::string& relative);

// Reads a whole file; empty when it cannot be read.
std::string ReadFileText(const std::string& path);

// Runs the code with the working directory set to dir, then restores the previous one.
class ScopedWorkingDirectory
{
public:
    explicit ScopedWorkingDirectory(const std::string& dir);
    ~ScopedWorkingDirectory();

private:
    std::string mPrevious;
};
