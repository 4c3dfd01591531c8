#pragma once
// Pictures by full path. The cache retains each texture it holds.

#include <map>
#include <string>

#include "stage/render/texture.h"

namespace stage {

class TextureCache {
public:
    // Resolves `file` through the search paths and decodes it once; null (one
    // log line per missing name) when the file is missing or undecodable.
    Texture2D* addImage(const std::string& file);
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
