// test_support.cpp -- shared helpers for the tests
#include "support/test_support.h"

#include "utils/assert.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Backs the test helpers for assertions, temporary folders and files. While an AssertionRecorder
// lives, Record is the assertion handler and appends each reported condition to this list, which
// the recorder's queries read. The list belongs to the file and not to the object, so a second
// recorder would wipe the first one's results. TempDir and ScopedWorkingDirectory undo their
// changes when they go out of scope.
std::vector<std::string> sConditions;
bool sRecording = false;

void Record(const char* condition, const char* file, int line)
{
    (void)file;
    (void)line;
    sConditions.push_back(condition);
}

}  // namespace

AssertionRecorder::AssertionRecorder()
{
    sConditions.clear();
    sRecording = true;
    SetAssertionHandler(Record);
}

AssertionRecorder::~AssertionRecorder()
{
    SetAssertionHandler(nullptr);
    sRecording = false;
    sConditions.clear();
}

const std::vector<std::string>& AssertionRecorder::GetConditions() const { return sConditions; }

bool AssertionRecorder::Saw(const std::string& condition) const { return Count(condition) > 0; }

int AssertionRecorder::Count(const std::string& condition) const
{
    int n = 0;
    for (const std::string& c : sConditions)
        if (c == condition)
            ++n;
    return n;
}

bool AssertionRecorder::IsEmpty() const { return sConditions.empty(); }

void AssertionRecorder::Clear() { sConditions.clear(); }

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "tavrin-test-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer. On failure
    // mPath stays empty and the destructor removes nothing.
    char* made = mkdtemp(pattern.data());
    mPath = made ? made : "";
}

TempDir::~TempDir()
{
    if (!mPath.empty())
    {
        // The overloads taking an error_code don't throw on file errors; an exception leaving a
        // destructor would end the test program.
        std::error_code ec;
        // A test may have made the folder read-only, which would block deleting its entries.
        fs::permissions(mPath, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(mPath, ec);
    }
}

std::string TempDir::WriteFile(const std::string& relative, const std::string& contents) const
{
    std::string path = Join(relative);
    // Lets callers pass nested paths such as "levels/q/room.map" in a fresh folder.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << contents;
    return path;
}

std::string FixturePath(const std::string& relative) { return std::string(TAVRIN_FIXTURES_DIR) + "/" + relative; }

std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    // An unreadable file adds no characters, so the result is simply empty.
    ss << in.rdbuf();
    return ss.str();
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& dir)
{
    mPrevious = fs::current_path().string();
    fs::current_path(dir);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() { fs::current_path(mPrevious); }
