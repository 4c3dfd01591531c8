#include "stage/render/texture_cache.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <set>
#include <system_error>
#include <thread>

#include "png_decode.h"
#include "stage/io/file_utils.h"

namespace stage {

namespace {
// Enough to share a scene's pictures over a phone's big cores.
constexpr unsigned kMaxDecoders = 4;
// What one preload may hold decoded at once: 54 full-window pictures. The
// pictures beyond it are left to addImage, which decodes them one at a time.
constexpr std::size_t kMaxPreloadBytes = std::size_t(128) << 20;

// The cores this process may run on (not every core of the machine).
unsigned usableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}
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
    // The files to decode, largest first so that no thread is left with a big one at the end.
    std::vector<std::pair<std::uintmax_t, std::string>> queue;
    std::set<std::string> seen;
    for (const std::string& file : files) {
        std::string full = FileUtils::getInstance()->fullPathIfExists(file);
        if (full.empty() || textures_.count(full) || !seen.insert(full).second) continue;
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(full, ec);
        queue.emplace_back(ec ? 0 : size, std::move(full));
    }
    if (queue.size() < 2) return;  // nothing to share out
    std::sort(queue.begin(), queue.end(), std::greater<>());

    struct Slot {
        DecodedPicture picture;
        bool ok = false;
    };
    std::vector<Slot> slots(queue.size());
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> held{0};  // bytes taken by the pictures decoded or decoding
    auto reserve = [&held](std::size_t bytes) {
        std::size_t now = held.load();
        do {
            if (bytes > kMaxPreloadBytes - now) return false;
        } while (!held.compare_exchange_weak(now, now + bytes));
        return true;
    };
    auto decode = [&] {
        std::string why;
        for (std::size_t i = next++; i < queue.size(); i = next++) {
            std::size_t reserved = 0;
            const PixelBudget admit = [&](std::size_t bytes) {
                if (!reserve(bytes)) return false;
                reserved = bytes;
                return true;
            };
            slots[i].ok = decodePngFile(queue[i].second, slots[i].picture, why, 0, admit);
            if (!slots[i].ok) held -= reserved;  // a failed decode holds nothing
        }
    };
    const std::size_t helpers = std::min<std::size_t>({usableCores(), kMaxDecoders, queue.size()}) - 1;
    std::vector<std::thread> workers;
    try {
        for (std::size_t i = 0; i < helpers; ++i) workers.emplace_back(decode);
    } catch (const std::system_error&) {
        // No thread to be had: the main thread decodes the rest itself.
    }
    decode();
    for (std::thread& w : workers) w.join();

    // Textures are reference counted, so they are made here, on the main thread.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (!slots[i].ok) continue;
        DecodedPicture& p = slots[i].picture;
        Texture2D* t = Texture2D::createWithPixels(p.width, p.height, std::move(p.rgba), true);
        if (!t) continue;
        t->setPath(queue[i].second);
        t->retain();
        textures_.emplace(queue[i].second, t);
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
