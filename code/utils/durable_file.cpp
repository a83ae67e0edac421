// durable_file.cpp -- temporary file, fsync, rename: the one-step replacement of a small file
#include "utils/durable_file.h"

#include "utils/paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace
{

// Beside the file, so the final rename stays within one file system.
const char* const TEMPORARY_SUFFIX = ".tmp";

// Writes all of text to fd, retrying short writes; false on any error.
bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

// Writes text to path and flushes it to the disk; false (and no file left) on any failure.
bool WriteFileFlushed(const std::string& path, const std::string& text)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok)
        unlink(path.c_str());
    return ok;
}

// Makes a finished rename survive a power cut; the replacement itself has already succeeded.
void FlushFolder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool ReplaceFileDurably(const std::string& path, const std::string& text)
{
    std::string temporaryPath = path + TEMPORARY_SUFFIX;
    if (!WriteFileFlushed(temporaryPath, text))
        return false;
    if (rename(temporaryPath.c_str(), path.c_str()) != 0) {
        unlink(temporaryPath.c_str());
        return false;
    }
    FlushFolder(DirectoryOf(path));
    return true;
}
