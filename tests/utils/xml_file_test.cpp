// xml_file_test.cpp -- the size cap of the XML reader holds for a file whose size says nothing
#include "utils/xml_depth.h"
#include "utils/xml_file.h"

#include "support/test_support.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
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

namespace
{

// The deepest element nesting of what TinyXML built (elements only).
int TreeDepth(const TiXmlNode* node)
{
    int deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        deepest = std::max(deepest, TreeDepth(child));
    return node->ToElement() ? deepest + 1 : deepest;
}

// text as the reader hands it to the parser: zero bytes behind it.
std::string Padded(const std::string& text) { return text + std::string(8, '\0'); }

}  // namespace

// The shapes that once passed the depth count as shallow while TinyXML nested them deeply: each is
// refused now; the same shapes kept shallow for TinyXML are still read.
TEST(LoadXmlFile, RefusesEveryShapeThatNestsDeeperThanTheCapAsTinyXmlParsesIt)
{
    const int deep = 100000;
    auto repeat = [](const std::string& piece, int times)
    {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    struct Case
    {
        const char* name;
        std::string text;
        bool refused;
    };
    const Case cases[] = {
        {"an unknown \"<?x>\" before the elements", "<?x>" + repeat("<a>", deep), true},
        {"a declaration ended by its first \">\"", "<?xml version=\"1.0\">" + repeat("<a>", deep), true},
        {"stray end tags before the elements", repeat("</a>", deep) + repeat("<a>", deep), true},
        {"end tags a character reference steps over", "<?xml version=\"1.0\"?>" + repeat("<a>&#x1</a>x3;", deep), true},
        {"a quote a cut-short UTF-8 character steps over",
         "<?xml version=\"1.0\"?><r b=\"\xF0\"> <x y=\">" + repeat("<a>", deep) + "\"/>", true},
        {"a quoted \">\" inside an unknown \"<1 ...>\"", "<r><1 \">" + repeat("<a>", deep) + "\"", true},
        {"elements inside a comment", "<r><!--" + repeat("<a>", deep) + "--></r>", false},
        {"elements inside CDATA", "<r><![CDATA[" + repeat("<a>", deep) + "]]></r>", false},
        {"elements inside an attribute value", "<r v=\"" + repeat("<a>", deep) + "\"/>", false},
        {"elements after an end tag that does not match", "<r></q>" + repeat("<a>", deep), false},
        {"exactly the cap", repeat("<a>", MAX_XML_DEPTH) + repeat("</a>", MAX_XML_DEPTH), false},
        {"one past the cap", repeat("<a>", MAX_XML_DEPTH + 1) + repeat("</a>", MAX_XML_DEPTH + 1), true},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = dir.WriteFile("file.xml", c.text);
        TiXmlDocument doc;
        std::string why;
        LoadXmlFile(doc, path, &why);
        if (c.refused)
        {
            EXPECT_EQ("nested deeper than " + std::to_string(MAX_XML_DEPTH) + " elements", why);
            EXPECT_EQ(nullptr, doc.FirstChild());
        }
        else
        {
            EXPECT_NE(std::string::npos, why.find("well-formed") + (why.empty() ? 1 : 0)) << why;
            EXPECT_NE(nullptr, doc.FirstChild());
        }
    }
}

// The count walks the text as the parser does: on texts of random pieces of markup that TinyXML
// can parse safely, the depth counted is the depth of the tree TinyXML builds, every time.
TEST(ParsedNestingDepth, IsTheDepthOfTheTreeTinyXmlBuilds)
{
    const char* const pieces[] = {
        "<a>",
        "</a>",
        "<b x='>'>",
        "</b>",
        "<c/>",
        "<?x>",
        "<?xml version=\"1.0\"?>",
        "<!--",
        "-->",
        "\xF0",
        "\xC3",
        "&#x1",
        "x3;",
        "&#12;",
        "&amp;",
        "&",
        "<![CDATA[",
        "]]>",
        "<!",
        ">",
        "\"",
        "'",
        "/>",
        " ",
        "text",
        "<1 ",
        "<d e=\"",
        "=",
        "<?xml encoding=\"latin1\"?>",
        "\xEF\xBB\xBF",
        "\n",
        "</a >",
        "<_f>",
        "</_f>",
    };
    const int count = sizeof pieces / sizeof pieces[0];
    std::mt19937 random(20270103u);
    int deepSeen = 0;
    for (int trial = 0; trial < 20000; ++trial)
    {
        std::string text = random() % 3 == 0 ? "\xEF\xBB\xBF" : "";
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i)
            text += pieces[random() % count];
        const std::string padded = Padded(text);
        TiXmlDocument doc;
        doc.Parse(padded.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
        const int expected = TreeDepth(&doc);
        ASSERT_EQ(expected, ParsedNestingDepth(padded.c_str(), 1000)) << "text: " << text;
        deepSeen = std::max(deepSeen, expected);
    }
    EXPECT_GE(deepSeen, 4) << "the random texts never nested";
}
