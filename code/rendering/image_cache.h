// image_cache.h -- pictures shared by file path for the whole run
#pragma once

#include <map>
#include <memory>
#include <string>

class Image;

// Owns every image it loaded until it is destroyed; callers never delete what it returns.
class ImageCache
{
public:
    ImageCache();
    ~ImageCache();

    // The image of the file at path, loaded on the first request. A path that failed once stays
    // null and is not tried (or reported) again.
    Image* GetImage(const std::string& path);

private:
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    std::map<std::string, std::unique_ptr<Image>> mImages;  // null for a path that failed
};
