// quest_fuzzer.cpp -- the quest file reader on arbitrary files
#include "fuzz_support.h"

#include "game/quest.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteInput("quest.xml", data, size);
    std::unique_ptr<Quest> quest(LoadQuest(path));
    if (!quest)
        return 0;
    const std::string folder = FuzzFolder() + "/";
    for (int i = -1; i <= quest->GetLevelCount(); i++)
    {
        const QuestLevel* level = quest->GetLevel(i);
        if ((level != nullptr) != (i >= 0 && i < quest->GetLevelCount()))
            __builtin_trap();
        // Every level file lies in the quest file's own folder.
        if (level && level->GetFileName().compare(0, folder.size(), folder) != 0)
            __builtin_trap();
    }
    return 0;
}
