// file_output.cpp -- careful file replacement, shared by the content tools
#include "common/file_output.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

// WriteIfChanged compares the old file with the new bytes and, when they differ, writes them to
// path + ".tmp" and renames that over the target. An old file that cannot be opened counts as
// different, so a missing one is simply created. When writing or renaming fails, the temporary
// file is removed and FAILED returned.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

WriteResult WriteIfChanged(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> existing;
    if (ReadWholeFile(path, existing) && existing == bytes)
        return WriteResult::UNCHANGED;

    std::error_code error;
    std::filesystem::path target(path);
    // An error here is not looked at: without the folder, opening the temporary file fails and the
    // stream test below catches it.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last buffered bytes, so a full disk may show only now; the stream is
        // tested after it for that reason.
        out.close();
        if (!out)
        {
            std::filesystem::remove(temporary, error);
            return WriteResult::FAILED;
        }
    }
    // A successful rename clears error, so nothing left from create_directories can be taken for a
    // failure.
    std::filesystem::rename(temporary, target, error);
    if (error)
    {
        std::filesystem::remove(temporary, error);
        return WriteResult::FAILED;
    }
    return WriteResult::WRITTEN;
}
