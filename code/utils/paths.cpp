// paths.cpp -- the folder services (chdir, mkdir, /proc/self/exe, XDG documents), on both platforms
#include "utils/paths.h"

#include "utils/messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace
{

const char* const SAVE_FOLDER_NAME = "/Zeru game is Tavrin";

}  // namespace

std::string DirectoryOf(const std::string& path)
{
    // Index 0 is skipped so that "/file" gives "." instead of an empty folder name.
    for (size_t p = path.size(); p-- > 1;)
    {
        if (path[p] == '/' || path[p] == '\\')
            return path.substr(0, p);
    }
    return ".";
}

std::string GetProgramPath(const std::string& fallback)
{
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return fallback;
    return std::string(buffer, length);
}

bool SetWorkingDirectory(const std::string& dir) { return chdir(dir.c_str()) == 0; }

bool CreateFolder(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }

bool FileExists(const std::string& path)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

std::string KindOfFile(unsigned mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a special file";
}

namespace
{

void SetWhy(std::string* why, const std::string& text)
{
    if (why)
        *why = text;
}

}  // namespace

int OpenRegularFile(const std::string& path, std::string* why)
{
    // O_NONBLOCK: opening a named pipe would otherwise wait for a writer, for good.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        // A socket does not open at all; say what it is rather than what open made of it.
        const int error = errno;
        struct stat info;
        if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            SetWhy(why, "it is " + KindOfFile(info.st_mode) + ", not a regular file");
        else
            SetWhy(why, std::strerror(error));
        errno = error;
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0)
    {
        SetWhy(why, std::strerror(errno));
        close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode))
    {
        SetWhy(why, "it is " + KindOfFile(info.st_mode) + ", not a regular file");
        close(fd);
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    // Reads of a regular file never wait anyway; blocking mode keeps them plain.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string* text, std::string* why)
{
    text->clear();
    const int fd = OpenRegularFile(path, why);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && static_cast<unsigned long long>(info.st_size) <= maxBytes;
    if (!ok)
        SetWhy(why, "larger than " + std::to_string(maxBytes) + " bytes");
    else
        text->reserve(static_cast<size_t>(info.st_size));
    // The size the stat gave is only a hint: a file that grows while it is read is still read to
    // its end, but never past the cap.
    char chunk[65536];
    while (ok)
    {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            ok = false;
            SetWhy(why, std::strerror(errno));
            break;
        }
        if (got == 0)
            break;
        if (text->size() + static_cast<size_t>(got) > maxBytes)
        {
            ok = false;
            SetWhy(why, "larger than " + std::to_string(maxBytes) + " bytes");
            break;
        }
        text->append(chunk, static_cast<size_t>(got));
    }
    close(fd);
    if (!ok)
        text->clear();
    return ok;
}

namespace
{

// One XDG_DOCUMENTS_DIR value as the shell reads it: "$HOME" at its start stands for home when a
// "/", a quote or the end follows ("$HOMEx" is another variable), then the quotes go. Empty when
// the folder is neither under home nor absolute.
std::string ExpandDocumentsValue(const std::string& value, const std::string& home)
{
    std::string path = value;
    size_t homeAt = path.compare(0, 1, "\"") == 0 ? 1 : 0;
    const std::string variable = "$HOME";
    if (path.compare(homeAt, variable.size(), variable) == 0)
    {
        size_t after = homeAt + variable.size();
        if (after < path.size() && path[after] != '/' && path[after] != '"')
            return "";
        path.replace(homeAt, variable.size(), home);
    }
    std::string unquoted;
    for (char c : path)
        if (c != '"')
            unquoted += c;
    return !unquoted.empty() && unquoted[0] == '/' ? unquoted : "";
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs, $HOME expanded; empty when absent or unusable.
// The file is shell syntax, so of several lines the last one counts.
std::string ReadXdgDocumentsDir(const std::string& home)
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string config = (configHome && configHome[0]) ? configHome : home + "/.config";
    // The desktop writes a few hundred bytes; anything that is no regular file of a sane size is
    // read as no file (a named pipe there must not hang the start).
    const size_t MAX_USER_DIRS_BYTES = 64 * 1024;
    std::string text;
    ReadRegularFile(config + "/user-dirs.dirs", MAX_USER_DIRS_BYTES, &text);
    std::istringstream in(text);
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    std::string value;
    while (std::getline(in, line))
    {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
    }
    return ExpandDocumentsValue(value, home);
}

}  // namespace

namespace
{

// The documents folder's path; empty without HOME. Nothing is created.
std::string DocumentsFolderPath()
{
    const char* home = std::getenv("HOME");
    if (!home || !home[0])
        return "";
    std::string documents = ReadXdgDocumentsDir(home);
    if (documents.empty())
        documents = std::string(home) + "/Documents";
    while (documents.size() > 1 && documents.back() == '/')
        documents.pop_back();
    return documents;
}

}  // namespace

std::string GetDocumentsFolder()
{
    std::string documents = DocumentsFolderPath();
    if (documents.empty())
        return "";
    // Like the desktop's own documents folder, it is made when it is first asked for.
    std::error_code ec;
    std::filesystem::create_directories(documents, ec);
    return documents;
}

std::string FindSaveFolder()
{
    const std::string documents = DocumentsFolderPath();
    return documents.empty() ? "" : documents + SAVE_FOLDER_NAME;
}

std::string WhyNoDocumentsFolder()
{
    const char* home = std::getenv("HOME");
    if (!home)
        return "HOME is not set";
    if (!home[0])
        return "HOME is empty";
    return "";
}

std::string GetSaveFolder()
{
    std::string documents = GetDocumentsFolder();
    if (documents.empty())
    {
        PrintMessage("no documents folder to keep the progress in (%s); quitting", WhyNoDocumentsFolder().c_str());
        std::exit(1);
    }
    std::string folder = documents + SAVE_FOLDER_NAME;
    CreateFolder(folder);  // normally there from an earlier run
    return folder;
}
