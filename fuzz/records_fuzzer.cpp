// records_fuzzer.cpp -- the records reader on arbitrary files, and the file it writes back
#include "fuzz_support.h"

#include "game/records.h"
#include "utils/durable_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteInput("records", data, size);
    Records records;
    records.LoadFromFile(path);
    // Whatever was read is written as a file the reader takes whole, and reads back as the same.
    const std::string written = FuzzFolder() + "/records.written";
    if (!ReplaceFileDurably(written, records.WriteText()))
        __builtin_trap();
    Records again;
    bool unreadable = true;
    if (!again.LoadFromFile(written, &unreadable).empty() || unreadable || again.WriteText() != records.WriteText())
        __builtin_trap();
    return 0;
}
