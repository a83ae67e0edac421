// paths_test.cpp -- directory parts, folders, readable files and the save folder under a private home
#include "utils/paths.h"

#include "support/test_support.h"
#include "utils/scoped_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{

// Checks the path helpers against the real file system, using folders and files made in TempDir
// objects. The tests that touch the working directory or the environment do so under scoped
// objects. The save folder tests share a fixture that points HOME and XDG_CONFIG_HOME into a
// temporary folder; they write user-dirs.dirs there and compare what GetSaveFolder returns with
// the expected folder.
TEST(DirectoryOf, GivesEverythingBeforeTheLastSeparator)
{
    struct Case
    {
        const char* path;
        const char* expected;
    };
    // Both kinds of slash separate, and the rightmost of either decides: a/b\c gives a/b. With no
    // separator, or with the only one at the very start, the result is ".".
    const Case cases[] = {
        {"C:\\Games\\Tavrin\\tavrin.exe", "C:\\Games\\Tavrin"},
        {"data/levels/test/quest.xml", "data/levels/test"},
        {"/usr/games/tavrin", "/usr/games"},
        {"tavrin", "."},
        {"", "."},
        {"/tavrin", "."},
        {"\\tavrin", "."},
        {"data/levels/", "data/levels"},
        {"a/b\\c", "a/b"},
        {"a\\b/c", "a\\b"},
        {"ab/", "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, DirectoryOf(c.path)) << "path \"" << c.path << "\"";
}

TEST(ProgramPath, IsTheRunningExecutableWhateverTheFallback)
{
    // The fallback is a bare name, for which DirectoryOf would give ".", so a match shows that the
    // real executable path was used. canonical resolves symbolic links in the build path first.
    EXPECT_EQ(fs::canonical(TAVRIN_BUILD_DIR).string(), DirectoryOf(GetProgramPath("tavrin_tests")));
}

TEST(FileExists, OnlyForReadableFiles)
{
    TempDir dir;
    std::string file = dir.WriteFile("present.txt", "x");
    fs::create_directory(dir.Join("folder"));
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(dir.Join("folder")));
    EXPECT_FALSE(FileExists(dir.Join("missing.txt")));
    EXPECT_FALSE(FileExists(""));
    // A named pipe is no file, and asking must not wait for a writer.
    ASSERT_EQ(0, mkfifo(dir.Join("pipe").c_str(), 0644));
    EXPECT_FALSE(FileExists(dir.Join("pipe")));
    std::string why;
    EXPECT_EQ(-1, OpenRegularFile(dir.Join("pipe"), &why));
    EXPECT_EQ("it is a named pipe, not a regular file", why);
}

TEST(CreateFolder, TrueOnlyWhenItMadeTheFolder)
{
    TempDir dir;
    EXPECT_TRUE(CreateFolder(dir.Join("saves")));
    EXPECT_TRUE(fs::is_directory(dir.Join("saves")));
    EXPECT_FALSE(CreateFolder(dir.Join("saves")));
    // Just the last part of a path is made; missing parents are a failure.
    EXPECT_FALSE(CreateFolder(dir.Join("no/such/parent")));
}

TEST(SetWorkingDirectory, ChangesTheDirectoryOrLeavesItOnFailure)
{
    TempDir dir;
    // Declared after dir, so its destructor runs while the temporary folder still exists.
    ScopedWorkingDirectory restore(fs::current_path().string());
    EXPECT_TRUE(SetWorkingDirectory(dir.GetPath()));
    EXPECT_EQ(fs::canonical(dir.GetPath()), fs::current_path());
    EXPECT_FALSE(SetWorkingDirectory(dir.Join("missing")));
    EXPECT_EQ(fs::canonical(dir.GetPath()), fs::current_path());
}

// A private home for the save folder tests: HOME and XDG_CONFIG_HOME inside a temporary folder.
class SaveFolderTest : public ::testing::Test
{
protected:
    // Must stay the first member: the two variables below read it in their initialisers.
    // Destruction runs in reverse, so they are restored before the folder goes.
    TempDir home;
    ScopedEnv homeVar{"HOME", home.GetPath()};
    ScopedEnv configVar{"XDG_CONFIG_HOME", home.Join(".config")};
};

TEST_F(SaveFolderTest, LivesInTheXdgDocumentsFolder)
{
    struct Case
    {
        const char* name;
        std::string line;
        std::string documents;
    };
    TempDir elsewhere;
    const Case cases[] = {
        {"home relative", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"", home.Join("Papers")},
        {"absolute", "XDG_DOCUMENTS_DIR=\"" + elsewhere.Join("docs") + "/\"", elsewhere.Join("docs")},
        {"home itself", "XDG_DOCUMENTS_DIR=\"$HOME\"", home.GetPath()},
        {"unquoted, home before a quote", "XDG_DOCUMENTS_DIR=$HOME\"/Quoted Docs\"", home.Join("Quoted Docs")},
        // Shell syntax: a later assignment replaces an earlier one.
        {"the last line wins", "XDG_DOCUMENTS_DIR=\"$HOME/First\"\nXDG_DOCUMENTS_DIR=\"$HOME/Last\"",
         home.Join("Last")},
        {"an unusable last line is not passed over",
         "XDG_DOCUMENTS_DIR=\"$HOME/First\"\nXDG_DOCUMENTS_DIR=\"relative/Docs\"", home.Join("Documents")},
        // Another variable whose name begins with HOME: not under home, so the usual folder.
        {"$HOMEx is not $HOME", "XDG_DOCUMENTS_DIR=\"$HOMEx/Docs\"", home.Join("Documents")},
        {"$HOME_DOCS is not $HOME", "XDG_DOCUMENTS_DIR=$HOME_DOCS/x", home.Join("Documents")},
    };
    for (const Case& c : cases)
    {
        // A comment and another variable stand before the case's own line, so the reader has to
        // pick out XDG_DOCUMENTS_DIR and not just take the first assignment.
        home.WriteFile(".config/user-dirs.dirs",
                       std::string("# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n") + c.line + "\n");
        // The "absolute" case ends its folder with a slash in the file but not here, so the result
        // may not contain a double one.
        std::string expected = c.documents + "/Zeru game is Tavrin";
        EXPECT_EQ(expected, GetSaveFolder()) << c.name;
        EXPECT_TRUE(fs::is_directory(expected)) << c.name;
        // The folder exists by now, and the second call must not take that for a failure.
        EXPECT_EQ(expected, GetSaveFolder()) << c.name;
    }
}

TEST_F(SaveFolderTest, FallsBackToDocumentsInHomeAndCreatesIt)
{
    std::string expected = home.Join("Documents") + "/Zeru game is Tavrin";
    // Makes sure the folder is absent at first, so the check below proves that GetSaveFolder made
    // both levels.
    ASSERT_FALSE(fs::exists(home.Join("Documents")));
    EXPECT_EQ(expected, GetSaveFolder());
    EXPECT_TRUE(fs::is_directory(expected));

    // An unset XDG_CONFIG_HOME means ~/.config; a file there without the documents line falls back too.
    ScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
    home.WriteFile(".config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    EXPECT_EQ(expected, GetSaveFolder());
    home.WriteFile(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Texts\"\n");
    EXPECT_EQ(home.Join("Texts") + "/Zeru game is Tavrin", GetSaveFolder());
}

// The desktop's file as a named pipe: read as no file at once, the start is not held up.
TEST_F(SaveFolderTest, AUserDirsPipeIsNoFileAndDoesNotHang)
{
    fs::create_directories(home.Join(".config"));
    ASSERT_EQ(0, mkfifo(home.Join(".config/user-dirs.dirs").c_str(), 0644));
    EXPECT_EQ(home.Join("Documents") + "/Zeru game is Tavrin", GetSaveFolder());
}

// The exit stays; the line before it says why.
TEST_F(SaveFolderTest, NoHomeEndsTheProgramWithCodeOneAfterSayingWhy)
{
    {
        ScopedEnv noHome("HOME", nullptr);
        EXPECT_EXIT(GetSaveFolder(), ::testing::ExitedWithCode(1), "HOME is not set");
    }
    ScopedEnv emptyHome("HOME", "");
    EXPECT_EXIT(GetSaveFolder(), ::testing::ExitedWithCode(1), "HOME is empty");
}

}  // namespace
