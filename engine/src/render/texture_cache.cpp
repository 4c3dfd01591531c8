#include "stage/render/texture_cache.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "png_decode.h"
#include "stage/io/file_utils.h"

namespace stage {

namespace {
// Enough to share a scene's pictures over a phone's big cores.
constexpr unsigned kMaxDecoders = 4;
}  // namespace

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

void TextureCache::preload(const std::vector<std::string>& files) {
    std::vector<std::string> paths;
    std::set<std::string> seen;
    for (const std::string& file : files) {
        std::string full = FileUtils::getInstance()->fullPathIfExists(file);
        if (!full.empty() && !textures_.count(full) && seen.insert(full).second) paths.push_back(std::move(full));
    }
    if (paths.size() < 2) return;  // nothing to share out

    struct Slot {
        DecodedPicture picture;
        bool ok = false;
    };
    std::vector<Slot> slots(paths.size());
    std::atomic<std::size_t> next{0};
    auto decode = [&] {
        std::string why;
        for (std::size_t i = next++; i < paths.size(); i = next++) slots[i].ok = decodePngFile(paths[i], slots[i].picture, why);
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min<std::size_t>({cores, kMaxDecoders, paths.size()}) - 1;
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < helpers; ++i) workers.emplace_back(decode);
    decode();  // the main thread decodes too
    for (std::thread& w : workers) w.join();

    // Textures are reference counted, so they are made here, on the main thread.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!slots[i].ok) continue;
        DecodedPicture& p = slots[i].picture;
        Texture2D* t = Texture2D::createWithPixels(p.width, p.height, std::move(p.rgba), true);
        if (!t) continue;
        t->setPath(paths[i]);
        t->retain();
        textures_.emplace(paths[i], t);
    }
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
