#include "stage/render/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "picture_decoder.h"
#include "png_decode.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"

namespace stage {

namespace {
// What may be decoding at once: 54 full-window pictures. The pictures
// beyond it are left to addImage, which decodes them one at a time.
constexpr std::size_t kMaxDecodingBytes = std::size_t(128) << 20;
}  // namespace

TextureCache::TextureCache() : decoder_(std::make_unique<PictureDecoder>()) {}

Texture2D* TextureCache::addImage(const std::string& file) {
    // Missing names are logged once by the lookup; decoding failures by the decoder.
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    if (full.empty()) return nullptr;
    auto it = textures_.find(full);
    if (it != textures_.end()) return it->second;
    int width = 0, height = 0;
    if (readPngSize(full, width, height))
        if (Texture2D* decoding = startDecoding(full, width, height)) return decoding;
    // Refused by its header, or over what may be decoding at once: decoded here.
    Texture2D* t = Texture2D::createFromPngFile(full);
    if (t) {
        t->retain();
        textures_.emplace(full, t);
    }
    return t;
}

void TextureCache::preload(const std::vector<std::string>& files) {
    // Largest first, so that no worker is left with a big one at the end.
    struct Entry {
        std::size_t bytes;
        std::string path;
        int width, height;
    };
    std::vector<Entry> queue;
    std::set<std::string> seen;
    for (const std::string& file : files) {
        std::string full = FileUtils::getInstance()->fullPathIfExists(file);
        if (full.empty() || textures_.count(full) || !seen.insert(full).second) continue;
        int width = 0, height = 0;
        if (!readPngSize(full, width, height)) continue;  // addImage says why
        queue.push_back({std::size_t(width) * std::size_t(height) * 4, std::move(full), width, height});
    }
    std::stable_sort(queue.begin(), queue.end(), [](const Entry& a, const Entry& b) { return a.bytes > b.bytes; });
    for (const Entry& e : queue) startDecoding(e.path, e.width, e.height);
}

Texture2D* TextureCache::startDecoding(const std::string& fullPath, int width, int height) {
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    if (bytes > kMaxDecodingBytes - decodingBytes_) return nullptr;
    decodingBytes_ += bytes;
    auto picture = std::make_shared<PendingPicture>(fullPath);
    Texture2D* t = Texture2D::createDecoding(width, height, picture);
    decoder_->submit(std::move(picture));
    t->retain();
    textures_.emplace(fullPath, t);
    decoding_.emplace_back(t);
    return t;
}

void TextureCache::settleShare(double share) {
    const double wanted = std::ceil(std::clamp(share, 0.0, 1.0) * double(decoding_.size()));
    for (; settled_ < decoding_.size() && double(settled_) < wanted; ++settled_) decoding_[settled_]->settle();
}

void TextureCache::finishDecoding() {
    std::vector<RefPtr<Texture2D>> done;
    done.swap(decoding_);
    decodingBytes_ = 0;
    settled_ = 0;
    for (const RefPtr<Texture2D>& t : done) {
        if (t->settle()) continue;
        const std::string& why = t->pending_->why;
        logAssetError("texture: %s", (why.empty() ? "\"" + t->getPath() + "\" changed while it decoded" : why).c_str());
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
    finishDecoding();  // the cache's hold on what decodes is not a use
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
