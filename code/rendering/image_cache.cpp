// image_cache.cpp -- pictures shared by file path for the whole run
#include "rendering/image_cache.h"

#include "rendering/image.h"

ImageCache::ImageCache() {}

ImageCache::~ImageCache() {}

Image* ImageCache::GetImage(const std::string& path)
{
    auto found = mImages.find(path);
    if (found != mImages.end())
        return found->second.get();  // null for a path that failed before
    Image* image = Image::CreateFromFile(path);
    mImages[path].reset(image);
    return image;
}
