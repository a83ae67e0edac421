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

// Removes a half-made file after a failure, keeping the failure's errno rather than the clean-up's.
void RemoveKeepingErrno(const std::string& path)
{
    const int error = errno;
    unlink(path.c_str());
    errno = error;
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
        RemoveKeepingErrno(path);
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

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

bool ReplaceFileDurably(const std::string& path, const std::string& text)
{
    std::string temporaryPath = path + TEMPORARY_SUFFIX;
    if (!WriteFileFlushed(temporaryPath, text))
        return false;
    if (rename(temporaryPath.c_str(), path.c_str()) != 0)
    {
        RemoveKeepingErrno(temporaryPath);
        return false;
    }
    FlushFolder(DirectoryOf(path));
    return true;
}

bool CopyFileDurably(const std::string& from, const std::string& to)
{
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0)
    {
        const int error = errno;
        close(in);
        errno = error;
        return false;
    }
    bool ok = true;
    char buffer[4096];
    for (;;)
    {
        ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            ok = got == 0;
            break;
        }
        if (!WriteAll(out, std::string(buffer, static_cast<size_t>(got))))
        {
            ok = false;
            break;
        }
    }
    close(in);
    ok = fsync(out) == 0 && ok;
    ok = close(out) == 0 && ok;
    if (!ok)
        RemoveKeepingErrno(to);
    return ok;
}
