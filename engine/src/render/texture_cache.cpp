#include "stage/render/texture_cache.h"

namespace stage {

Texture2D* TextureCache::addImage(const std::string& file) { return nullptr; }
Texture2D* TextureCache::getTextureForKey(const std::string& file) const { return nullptr; }
void TextureCache::removeAllTextures() {}
void TextureCache::removeUnusedTextures() {}
TextureCache::~TextureCache() = default;

}  // namespace stage
