#pragma once
// Pictures by full path. The cache retains each texture it holds.

#include <map>
#include <string>
#include <vector>

#include "stage/render/texture.h"

namespace stage {

class TextureCache {
public:
    // Resolves `file` through the search paths and decodes it once; null (one
    // log line per missing name) when the file is missing or undecodable.
    Texture2D* addImage(const std::string& file);
    // Decodes the pictures of `files` that exist and are not cached yet on a
    // few worker threads at once, and caches them, so that the addImage calls
    // that follow find them. Missing or undecodable files, and the pictures
    // beyond what one preload may hold (128 MiB decoded), are left to
    // addImage, which decodes them one at a time and logs failures as usual.
    void preload(const std::vector<std::string>& files);
    // The cached texture for a file without loading it; null when not cached.
    Texture2D* getTextureForKey(const std::string& file) const;
    void removeAllTextures();
    // Drops every texture that only the cache still references (a texture
    // loaded this frame is still held by the autorelease pool too).
    void removeUnusedTextures();
    std::size_t size() const { return textures_.size(); }
    ~TextureCache();

private:
    std::map<std::string, Texture2D*> textures_;  // full path → retained texture
};

}  // namespace stage
