// durable_file.cpp -- the folder lock, link rules, own temporary file, fsync and rename
#include "utils/durable_file.h"

#include "utils/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace
{

// A temporary file is "<file>.tmp-<pid>": each process has its own, so no two writers ever write
// one file. Under the lock, one left by a writer that was killed is removed.
const char* const TEMPORARY_INFIX = ".tmp-";
// More links than this in a row are a loop.
const int MAX_LINK_HOPS = 40;
const int LOCK_POLL_MS = 2;

void SetText(std::string* out, const std::string& text)
{
    if (out)
        *out = text;
}

// Removes a half-made file after a failure, keeping the failure's errno rather than the clean-up's.
void RemoveKeepingErrno(const std::string& path)
{
    const int error = errno;
    unlink(path.c_str());
    errno = error;
}

std::string BaseName(const std::string& path)
{
    const std::string folder = DirectoryOf(path);
    return folder == "." && path.find('/') == std::string::npos ? path : path.substr(folder.size() + 1);
}

// The exclusive lock of one folder, held from construction to destruction. A lock on the folder
// itself rather than on a file in it leaves nothing behind in the player's save folder.
class FolderLock
{
public:
    explicit FolderLock(const std::string& folder)
    {
        mFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        if (mFd < 0)
        {
            mWhy = std::string("its folder cannot be opened to lock it (") + std::strerror(errno) + ")";
            return;
        }
        // Waits in short steps rather than for good: a copy of the game that hangs in a save must
        // not hang this one too.
        for (int waited = 0;; waited += LOCK_POLL_MS)
        {
            if (flock(mFd, LOCK_EX | LOCK_NB) == 0)
            {
                mHeld = true;
                return;
            }
            // A file system without locks (some network ones): the save goes on unlocked, as it
            // did before there was a lock, rather than never saving at all.
            if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS)
            {
                mHeld = true;
                return;
            }
            if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= FOLDER_LOCK_WAIT_MS)
                break;
            const struct timespec pause = {0, LOCK_POLL_MS * 1000000L};
            nanosleep(&pause, nullptr);
        }
        mWhy = errno == EWOULDBLOCK ? "another copy of the game has been saving in its folder for " +
                                          std::to_string(FOLDER_LOCK_WAIT_MS / 1000) + " seconds"
                                    : std::string("its folder cannot be locked (") + std::strerror(errno) + ")";
    }
    ~FolderLock()
    {
        if (mFd >= 0)
            close(mFd);  // releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // The lock is held, or the file system has no locks to take.
    bool MayWrite() const { return mHeld; }
    const std::string& GetWhy() const { return mWhy; }

private:
    int mFd = -1;
    bool mHeld = false;
    std::string mWhy;
};

// The file a write replaces: path itself, or the file a symbolic link by its name points at,
// through any chain of links (a dangling one names the file to create). Empty for a loop.
std::string FollowLinks(const std::string& path)
{
    std::string current = path;
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop)
    {
        char target[4096];
        const ssize_t length = readlink(current.c_str(), target, sizeof target);
        if (length < 0)
            return current;
        if (length == 0 || length == static_cast<ssize_t>(sizeof target))
            return "";
        const std::string next(target, static_cast<size_t>(length));
        current = next[0] == '/' ? next : DirectoryOf(current) + "/" + next;
    }
    return "";
}

// The file may be replaced: it is not there yet, or it is a regular file that opens for writing
// (a read-only file is the user's wish to keep it as it is). Anything else is never opened, so a
// device or a pipe is not touched at all.
bool MayReplace(const std::string& file, std::string* why)
{
    struct stat info;
    if (lstat(file.c_str(), &info) != 0)
    {
        if (errno == ENOENT)
            return true;
        SetText(why, std::strerror(errno));
        return false;
    }
    if (!S_ISREG(info.st_mode))
    {
        SetText(why, "it is " + KindOfFile(info.st_mode) + ", not a regular file");
        return false;
    }
    const int fd = open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
    {
        SetText(why, std::strerror(errno));
        return false;
    }
    close(fd);
    return true;
}

// Removes "<file>.tmp-<digits>" files beside file: under the lock, every one is left over from a
// writer that was killed before it could rename or remove it.
void RemoveLeftoverTemporaries(const std::string& file)
{
    const std::string folder = DirectoryOf(file);
    const std::string prefix = BaseName(file) + TEMPORARY_INFIX;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
            unlink((folder + "/" + name).c_str());
    }
    closedir(dir);
}

// Writes text to a new file at path and flushes it to the disk; false (and no file left) on any
// failure. O_EXCL and O_NOFOLLOW: the name is this process's own, and nothing else is written.
bool WriteNewFileFlushed(const std::string& path, const std::string& text)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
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
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// Puts text in place of file in one step: "<file>.tmp-<pid>", flushed, renamed over file.
bool ReplaceWithText(const std::string& file, const std::string& text, std::string* why)
{
    const std::string temporaryPath = file + TEMPORARY_INFIX + std::to_string(getpid());
    unlink(temporaryPath.c_str());  // a file of an earlier process with the same number
    if (!WriteNewFileFlushed(temporaryPath, text))
    {
        SetText(why, std::strerror(errno));
        return false;
    }
    if (rename(temporaryPath.c_str(), file.c_str()) != 0)
    {
        SetText(why, std::strerror(errno));
        RemoveKeepingErrno(temporaryPath);
        return false;
    }
    FlushFolder(DirectoryOf(file));
    return true;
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

bool ReplaceFileLocked(const std::string& path, const ComposeFileText& compose, std::string* file, std::string* why)
{
    SetText(file, path);
    FolderLock lock(DirectoryOf(path));
    if (!lock.MayWrite())
    {
        SetText(why, lock.GetWhy());
        return false;
    }
    // Through a link, its target is replaced, so the link keeps pointing at the file.
    const std::string target = FollowLinks(path);
    if (target.empty())
    {
        SetText(why, std::strerror(ELOOP));
        return false;
    }
    SetText(file, target);
    if (!MayReplace(target, why))
        return false;
    RemoveLeftoverTemporaries(target);
    std::string text;
    if (!compose(target, &text, why))
        return false;
    return ReplaceWithText(target, text, why);
}

bool ReplaceFileDurably(const std::string& path, const std::string& text, std::string* file, std::string* why)
{
    return ReplaceFileLocked(
        path,
        [&text](const std::string&, std::string* out, std::string*)
        {
            *out = text;
            return true;
        },
        file, why);
}

bool CopyFileDurably(const std::string& from, const std::string& to)
{
    const int in = OpenRegularFile(from);
    if (in < 0)
        return false;
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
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

namespace
{

// "YYYYMMDD-HHMMSS" of the local time now.
std::string TimeStamp()
{
    time_t now = time(nullptr);
    struct tm local;
    char text[32];
    if (!localtime_r(&now, &local) || strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local) == 0)
        return "0";
    return text;
}

// Attempts at a free name for the copy of an unreadable file within the same second.
const int MAX_COPY_NAMES = 100;

}  // namespace

std::string CopyAside(const std::string& from, const std::string& named)
{
    const std::string base = named + ".unreadable-" + TimeStamp();
    for (int attempt = 1; attempt <= MAX_COPY_NAMES; ++attempt)
    {
        const std::string copy = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (CopyFileDurably(from, copy))
            return copy;
        if (errno != EEXIST)
            break;
    }
    return std::string();
}
