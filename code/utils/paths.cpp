// paths.cpp -- the folder services (chdir, mkdir, /proc/self/exe, XDG documents), on both platforms
#include "utils/paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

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
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    std::ifstream in(path.c_str(), std::ios::in | std::ios::binary);
    return in.is_open();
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
    std::ifstream in(config + "/user-dirs.dirs");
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

std::string GetDocumentsFolder()
{
    const char* home = std::getenv("HOME");
    if (!home || !home[0])
        return "";
    std::string documents = ReadXdgDocumentsDir(home);
    if (documents.empty())
        documents = std::string(home) + "/Documents";
    while (documents.size() > 1 && documents.back() == '/')
        documents.pop_back();
    // Like the desktop's own documents folder, it is made when it is first asked for.
    std::error_code ec;
    std::filesystem::create_directories(documents, ec);
    return documents;
}

std::string GetSaveFolder()
{
    std::string documents = GetDocumentsFolder();
    if (documents.empty())
        std::exit(1);
    std::string folder = documents + SAVE_FOLDER_NAME;
    CreateFolder(folder);  // normally there from an earlier run
    return folder;
}
