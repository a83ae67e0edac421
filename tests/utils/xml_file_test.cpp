// xml_file_test.cpp -- the size cap of the XML reader holds for a file whose size says nothing
#include "utils/xml_file.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace
{

// Bytes this process has read through read(2) so far ("rchar" in /proc/self/io).
long long BytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

// Anonymous pages with every other one locked against reading: each page a mapping of its own.
class ManyMappings
{
public:
    explicit ManyMappings(size_t pages) : mSize(pages * sysconf(_SC_PAGESIZE))
    {
        mBase = mmap(nullptr, mSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mBase == MAP_FAILED)
            return;
        char* base = static_cast<char*>(mBase);
        for (size_t page = 1; page < pages; page += 2)
            mprotect(base + page * sysconf(_SC_PAGESIZE), sysconf(_SC_PAGESIZE), PROT_NONE);
    }
    ~ManyMappings()
    {
        if (mBase != MAP_FAILED)
            munmap(mBase, mSize);
    }
    bool IsMade() const { return mBase != MAP_FAILED; }

private:
    size_t mSize;
    void* mBase;
};

}  // namespace

// /proc/self/smaps is a regular file that reports size 0 and then yields a block of text for every
// mapping of the process: with thirty thousand mappings, some forty megabytes. That is what
// a file growing after its size was taken looks like to the reader: it must stop at the cap.
TEST(LoadXmlFile, StopsAtTheCapWhenAFileGoesOnPastItsReportedSize)
{
    ManyMappings mappings(60000);
    ASSERT_TRUE(mappings.IsMade());
    const std::string path = "/proc/self/smaps";
    struct stat info;
    ASSERT_EQ(0, stat(path.c_str(), &info));
    ASSERT_TRUE(S_ISREG(info.st_mode));
    ASSERT_EQ(0, info.st_size);

    const long long before = BytesRead();
    TiXmlDocument doc;
    EXPECT_FALSE(LoadXmlFile(doc, path));
    const long long read = BytesRead() - before;
    EXPECT_EQ(nullptr, doc.FirstChild());
    // The cap, and no more than the few kilobytes a read past it takes to notice.
    EXPECT_LE(read, MAX_XML_FILE_BYTES + 64 * 1024) << read << " bytes read";
    EXPECT_GT(read, MAX_XML_FILE_BYTES / 2) << "the file was not read at all";
}
