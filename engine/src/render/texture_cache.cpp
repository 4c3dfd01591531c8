#include "stage/render/texture_cache.h"

#include "stage/io/file_utils.h"

namespace stage {

Texture2D* TextureCache::addImage(const std::string& file) {
    // Missing names are logged once by the lookup; decoding failures by the decoder.
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    if (full.empty()) return nullptr;
    auto it = textures_.find(full);
    if (it != textures_.end()) return it->second;
    Texture2D* t = Texture2D::createFromPngFile(full);
    if (t) {
        t->retain();
        textures_.emplace(full, t);
    }
    return t;
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    if (it == textures_.end()) {
        std::string full = FileUtils::getInstance()->fullPathIfExists(file);
        if (full.empty()) return nullptr;
        it = textures_.find(full);
    }
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures() {
    // Swap first: a texture's destruction must not see a half-cleared map.
    std::map<std::string, Texture2D*> old;
    old.swap(textures_);
    for (auto& [path, t] : old) t->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            Texture2D* t = it->second;
            it = textures_.erase(it);
            t->release();
        } else {
            ++it;
        }
    }
}

TextureCache::~TextureCache() { removeAllTextures(); }

}  // namespace stage
