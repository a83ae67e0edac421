// quest_fuzzer.cpp -- the quest file reader on arbitrary files, and the add-on reader on the same file
#include "fuzz_support.h"

#include "game/addon_quests.h"
#include "game/quest.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace
{

// The add-on reader keeps only quests whose every level file lies inside the add-on's folder,
// however the path is written (".." and links resolved).
void CheckAddon(const uint8_t* data, size_t size)
{
    static std::FILE* const devNull = std::fopen("/dev/null", "w");
    fs::create_directories(FuzzFolder() + "/quests/q");
    WriteInput("quests/q/quest.xml", data, size);
    const std::unique_ptr<AddonQuests> addons = AddonQuests::Read(FuzzFolder() + "/quests", {"test"}, devNull);
    const std::string inside = fs::canonical(FuzzFolder() + "/quests/q").string() + "/";
    for (const std::shared_ptr<const Quest>& quest : addons->GetQuests())
        for (int i = 0; i < quest->GetLevelCount(); i++)
        {
            std::error_code error;
            const std::string resolved = fs::weakly_canonical(quest->GetLevel(i)->GetFileName(), error).string();
            if (error || resolved.compare(0, inside.size(), inside) != 0)
                __builtin_trap();
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteInput("quest.xml", data, size);
    std::unique_ptr<Quest> quest(LoadQuest(path));
    if (quest)
    {
        for (int i = -1; i <= quest->GetLevelCount(); i++)
        {
            const QuestLevel* level = quest->GetLevel(i);
            if ((level != nullptr) != (i >= 0 && i < quest->GetLevelCount()))
                __builtin_trap();
        }
    }
    CheckAddon(data, size);
    return 0;
}
