// font_fuzzer.cpp -- the .fnt reader on arbitrary files, then measuring and drawing with what it read
#include "fuzz_support.h"

#include "rendering/bitmap_font.h"
#include "rendering/image.h"
#include "rendering/render_sys.h"

#include <filesystem>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EnterProgramFolder();
    OpenWindow();
    // The glyph image is looked for beside the .fnt file: give the shipped ones a place there.
    std::error_code ec;
    for (const char* name : {"5x5.png", "8x8.png"})
        std::filesystem::create_symlink(std::filesystem::absolute(std::string("data/fonts/") + name, ec),
                                        FuzzFolder() + "/" + name, ec);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CountInputForWindow();
    const std::string path = WriteInput("input.fnt", data, size);
    std::unique_ptr<BitmapFont> font(BitmapFont::Create(path, 1.0f));
    if (!font)
        return 0;
    std::string text;
    for (int c = 1; c < 256; c++)
        text += static_cast<char>(c);
    font->GetTextWidth(text);
    font->GetHeight();
    Image canvas(64, 16);
    canvas.Lock();
    font->DrawToImage(&canvas, text, -8, 2, 255, 255, 255);
    canvas.Unlock();
    RenderSys::Get()->BeginFrame();
    font->Draw(text, 4, 4, 1.0f, 1.0f, 1.0f, 1.0f);
    return 0;
}
