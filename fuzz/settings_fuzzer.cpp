// settings_fuzzer.cpp -- the settings reader on arbitrary files, and the file it writes back
#include "fuzz_support.h"

#include "utils/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteInput("settings", data, size);
    Settings settings;
    settings.LoadFromFile(path);
    // Whatever was read is written as a file the reader takes whole, and reads back as the same.
    const std::string written = FuzzFolder() + "/settings.written";
    if (!settings.Save(written))
        __builtin_trap();
    Settings again;
    if (!again.LoadFromFile(written).empty() || again != settings || again.WriteText() != settings.WriteText())
        __builtin_trap();
    return 0;
}
