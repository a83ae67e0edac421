// written_file_kinds_test.cpp -- the save and the settings replace only regular files or new names, through links too
//
// Whatever stands at the save file's or the settings file's name, directly or at the end of a
// symbolic link: a named pipe, a socket, a folder or a device is refused with a line naming it and
// left as it is; a link to a regular file or to a name not there yet is written through and stays
// a link; a read-only regular file is left alone.
#include "game/savegame.h"
#include "utils/settings.h"

#include "support/scoped_unprivileged.h"
#include "support/test_support.h"
#include "utils/scoped_env.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace
{

const char* const SAVE_FOLDER = "Documents/Zeru game is Tavrin";

// Makes a thing of one kind at path; false when this machine does not let the test make it.
using MakeThing = std::function<bool(const std::string& path)>;

bool MakePipe(const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }

bool MakeSocket(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path)
        return false;
    std::strcpy(address.sun_path, path.c_str());
    const bool made = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return made;
}

bool MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }

// A node of the null device of our own, in the test's folder: whatever a faulty save did to it
// would touch only this node, never the machine's /dev/null. Root only.
bool MakeDevice(const std::string& path) { return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }

struct KindCase
{
    const char* name;
    MakeThing make;
    unsigned type;  // S_IFIFO, ...: what must still be there afterwards
    const char* kind;
};

const KindCase KINDS[] = {
    {"NamedPipe", MakePipe, S_IFIFO, "a named pipe"},
    {"Socket", MakeSocket, S_IFSOCK, "a socket"},
    {"Folder", MakeFolder, S_IFDIR, "a folder"},
    {"Device", MakeDevice, S_IFCHR, "a device"},
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class WrittenFileKinds : public ::testing::TestWithParam<std::tuple<KindCase, bool>>
{
protected:
    void SetUp() override { fs::create_directories(mHome.Join(SAVE_FOLDER)); }
    std::string InFolder(const std::string& name) const { return mHome.Join(SAVE_FOLDER) + "/" + name; }

    // Puts the thing at name itself, or at a path outside the save folder with name linking to it;
    // returns where the thing is, empty when it could not be made.
    std::string Place(const std::string& name)
    {
        const KindCase& c = std::get<0>(GetParam());
        const bool linked = std::get<1>(GetParam());
        // Short: a socket's path has to fit in 108 bytes.
        const std::string thing = linked ? mElsewhere.Join("t") : InFolder(name);
        if (!c.make(thing))
            return "";
        if (linked)
            fs::create_symlink(thing, InFolder(name));
        return thing;
    }
    void ExpectUntouched(const std::string& thing, const std::string& name)
    {
        const KindCase& c = std::get<0>(GetParam());
        struct stat info;
        ASSERT_EQ(0, lstat(thing.c_str(), &info));
        EXPECT_EQ(c.type, info.st_mode & S_IFMT);
        if (std::get<1>(GetParam()))
        {
            EXPECT_TRUE(fs::is_symlink(InFolder(name)));
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(mHome.Join(SAVE_FOLDER)))
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp")) << entry.path();
    }

    TempDir mHome;
    TempDir mElsewhere;
    ScopedEnv mHomeVar{"HOME", mHome.GetPath()};
    ScopedEnv mConfigVar{"XDG_CONFIG_HOME", mHome.Join(".config")};
};

TEST_P(WrittenFileKinds, SaveRefusesIt)
{
    const std::string thing = Place("slot1");
    if (thing.empty())
        GTEST_SKIP() << "cannot make " << std::get<0>(GetParam()).kind << " here";
    std::unique_ptr<Savegame> savegame(Savegame::LoadOrCreate());
    savegame->GetQuestProgress("test")->IncrementCompletedLevelsCount();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(savegame->Save());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, errors.find("tavrin: progress not saved: " + thing + " cannot be replaced (it is " +
                                             std::get<0>(GetParam()).kind + ", not a regular file)\n"))
        << errors;
    ExpectUntouched(thing, "slot1");
}

TEST_P(WrittenFileKinds, SettingsRefuseIt)
{
    const std::string thing = Place("settings");
    if (thing.empty())
        GTEST_SKIP() << "cannot make " << std::get<0>(GetParam()).kind << " here";
    // Reading it gives the defaults at once, a pipe included (no wait for a writer).
    testing::internal::CaptureStderr();
    const Settings read = Settings::Load(Settings::GetDefaultPath());
    const std::string readErrors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Settings(), read);
    EXPECT_NE(std::string::npos, readErrors.find(std::string("it is ") + std::get<0>(GetParam()).kind)) << readErrors;

    Settings settings;
    settings.SetSoundOn(false);
    std::string why;
    EXPECT_FALSE(settings.Save(Settings::GetDefaultPath(), &why));
    EXPECT_EQ(std::string("it is ") + std::get<0>(GetParam()).kind + ", not a regular file", why);
    ExpectUntouched(thing, "settings");
}

INSTANTIATE_TEST_SUITE_P(Kinds, WrittenFileKinds, ::testing::Combine(::testing::ValuesIn(KINDS), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<KindCase, bool>>& caseInfo) {
                             return std::string(std::get<0>(caseInfo.param).name) +
                                    (std::get<1>(caseInfo.param) ? "ThroughALink" : "");
                         });

class SettingsFileRules : public ::testing::Test
{
protected:
    std::string Path() const { return mHome.Join(std::string(SAVE_FOLDER) + "/settings"); }
    TempDir mHome;
    TempDir mElsewhere;
    ScopedEnv mHomeVar{"HOME", mHome.GetPath()};
    ScopedEnv mConfigVar{"XDG_CONFIG_HOME", mHome.Join(".config")};
};

// A player who keeps the settings elsewhere (a dotfiles folder) keeps the link.
TEST_F(SettingsFileRules, ALinkedFileIsWrittenThroughItsLink)
{
    const std::string target = mElsewhere.WriteFile("tavrin-settings.xml", Settings().WriteText());
    fs::create_directories(mHome.Join(SAVE_FOLDER));
    fs::create_symlink(target, Path());
    Settings settings;
    settings.SetCalmFlashes(true);
    ASSERT_TRUE(settings.Save(Settings::GetDefaultPath()));
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_EQ(settings.WriteText(), ReadFileText(target));
}

TEST_F(SettingsFileRules, AReadOnlyFileIsNotRewritten)
{
    const std::string old = Settings().WriteText();
    const std::string path = mHome.WriteFile(std::string(SAVE_FOLDER) + "/settings", old);
    for (const std::string& folder : {mHome.GetPath(), mHome.Join("Documents"), mHome.Join(SAVE_FOLDER)})
        chmod(folder.c_str(), 0777);
    chmod(path.c_str(), 0444);
    Settings settings;
    settings.SetSoundOn(false);
    std::string why;
    bool saved;
    {
        ScopedUnprivileged user;
        if (!user.IsActive())
            GTEST_SKIP() << "cannot take an unprivileged user's rights";
        saved = settings.Save(path, &why);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(std::strerror(EACCES), why);
    EXPECT_EQ(old, ReadFileText(path));
}

// Until something is written, reading the settings makes no folder and says nothing.
TEST_F(SettingsFileRules, NoFileMakesNoFolderAndNoLine)
{
    testing::internal::CaptureStderr();
    const Settings read = Settings::Load(Settings::GetDefaultPath());
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(Settings(), read);
    EXPECT_FALSE(fs::exists(mHome.Join("Documents")));
    ASSERT_TRUE(Settings().Save(Settings::GetDefaultPath()));
    EXPECT_EQ(Settings().WriteText(), ReadFileText(Path()));
}

}  // namespace
