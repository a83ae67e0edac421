// fuzz_support.cpp -- private input folder, working directory and window for the fuzz targets
#include "fuzz_support.h"

#include "rendering/image.h"
#include "rendering/render_sys.h"
#include "utils/paths.h"
#include "utils/xml_file.h"

#include <SDL.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{

// Inputs between two rebuilds of the render system; the cache gains at most a few paths per input.
const int INPUTS_PER_WINDOW = 2000;

void RemoveFuzzFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(FuzzFolder(), ec);
}

}  // namespace

void EnterProgramFolder() { SetWorkingDirectory(DirectoryOf(GetProgramPath(""))); }

const std::string& FuzzFolder()
{
    static std::string folder;
    if (folder.empty())
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/tavrin-fuzz-XXXXXX";
        if (!mkdtemp(&pattern[0]))
        {
            std::perror("mkdtemp");
            std::exit(1);
        }
        folder = pattern;
        std::atexit(RemoveFuzzFolder);
    }
    return folder;
}

namespace
{

int TreeDepth(const TiXmlNode* node)
{
    int deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        deepest = std::max(deepest, TreeDepth(child));
    return node->ToElement() ? deepest + 1 : deepest;
}

}  // namespace

void CheckDepthCap(const uint8_t* data, size_t size)
{
    TiXmlDocument document;
    std::string why;
    ParseXmlText(document, std::string(reinterpret_cast<const char*>(data), size), &why);
    if (why.compare(0, 13, "nested deeper") != 0 && TreeDepth(&document) > MAX_XML_DEPTH)
    {
        std::fprintf(stderr, "fuzz: the reader let through elements nested %d deep\n", TreeDepth(&document));
        std::abort();
    }
}

std::string WriteInput(const std::string& name, const uint8_t* data, size_t size)
{
    CheckDepthCap(data, size);
    const std::string path = FuzzFolder() + "/" + name;
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

namespace
{

bool StartRenderSys()
{
    if (!RenderSys::Create())
        return false;
    // A new video mode may bring a new GL context: image drawing must set its state up afresh.
    Image::SetBlendMode(BLEND_ALPHA);
    Image::ResetBoundTexture();
    return RenderSys::Get()->SetVideoMode(320, 176, 1010, 578, false);
}

}  // namespace

// SDL is never shut down: the window lives as long as the process, so the GL driver stays loaded
// and what it keeps for itself stays reachable (the leak checker would otherwise find the driver's
// own allocations from a library that is no longer mapped, with no name to suppress them by).
void OpenWindow()
{
    if (!StartRenderSys())
    {
        std::fprintf(stderr, "fuzz: cannot open the game's window (is DISPLAY set?): %s\n", SDL_GetError());
        std::exit(1);
    }
}

void CountInputForWindow()
{
    static int inputs = 0;
    if (++inputs < INPUTS_PER_WINDOW)
        return;
    inputs = 0;
    RenderSys::Destroy();
    if (!StartRenderSys())
    {
        std::fprintf(stderr, "fuzz: cannot reopen the game's window: %s\n", SDL_GetError());
        std::exit(1);
    }
}
