// savegame_fuzzer.cpp -- the save file reader on arbitrary files, and the save that follows reading
#include "fuzz_support.h"

#include "game/savegame.h"
#include "utils/assert.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace
{

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every refused input leaves a copy of itself beside slot1, and the game gives up on a copy name
// after a hundred in one second, so a fuzzer's rate would soon make saves fail for that alone.
void RemoveUnreadableCopies(const std::string& savePath)
{
    const std::string::size_type slash = savePath.rfind('/');
    const std::string folder = savePath.substr(0, slash);
    const std::string prefix = savePath.substr(slash + 1) + ".unreadable-";
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir))
    {
        if (std::string(entry->d_name).compare(0, prefix.size(), prefix) == 0)
            unlink((folder + "/" + entry->d_name).c_str());
    }
    closedir(dir);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The save folder comes from HOME: point it at this process's private folder.
    setenv("HOME", FuzzFolder().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (FuzzFolder() + "/.config").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string savePath = std::unique_ptr<Savegame>(Savegame::LoadOrCreate())->GetPath();
    CheckDepthCap(data, size);
    {
        std::ofstream out(savePath.c_str(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::unique_ptr<Savegame> savegame(Savegame::LoadOrCreate());
    savegame->GetQuestProgress("test")->GetLevelProgress(0);
    if (!savegame->Save())
        __builtin_trap();
    // What the game wrote, it reads back as the same progress: a second save changes nothing.
    const std::string first = ReadWhole(savePath);
    savegame.reset(Savegame::LoadOrCreate());
    if (!savegame->Save())
        __builtin_trap();
    if (ReadWhole(savePath) != first)
        __builtin_trap();
    RemoveUnreadableCopies(savePath);
    return 0;
}
