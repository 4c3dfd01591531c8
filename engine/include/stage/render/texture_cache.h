#pragma once
// Pictures by full path. The cache retains each texture it holds.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "stage/core/ref.h"
#include "stage/render/texture.h"

namespace stage {

class PictureDecoder;

class TextureCache {
public:
    // Resolves `file` through the search paths and decodes it once; null (one
    // log line per missing name) when the file is missing or its header does
    // not pass. The picture decodes on a worker thread, as preload's do; one
    // whose data turns out not to decode is logged by finishDecoding.
    Texture2D* addImage(const std::string& file);
    // Caches the pictures of `files` that exist and are not cached yet at
    // once, with the sizes their headers give, and decodes them on a few
    // worker threads meanwhile, largest first, so that the addImage calls
    // that follow find them; asking for a texture's pixels waits for that
    // picture alone. Files whose header does not pass, and the pictures
    // beyond what may be decoding at once (128 MiB decoded), are left to
    // addImage, which decodes them on the spot and logs failures as usual.
    void preload(const std::vector<std::string>& files);
    // Waits for every picture still decoding and logs those whose data did
    // not decode (they stay transparent, at their size). The director calls
    // it where it is the same whatever was drawn: at the end of a frame
    // outside a fade, and when a fade ends, before the old scene goes.
    void finishDecoding();
    // Makes sure that `share` (0 to 1) of the pictures decoding now, in the
    // order they were asked for, have their pixels, decoding those no worker
    // has started on: a fade calls it each frame, so that a loop faster than
    // the workers spreads the decoding over the fade's frames.
    void settleShare(double share);
    bool isDecoding() const { return !decoding_.empty(); }
    // The cached texture for a file without loading it; null when not cached.
    Texture2D* getTextureForKey(const std::string& file) const;
    void removeAllTextures();
    // Drops every texture that only the cache still references (a texture
    // loaded this frame is still held by the autorelease pool too); waits
    // for what decodes first.
    void removeUnusedTextures();
    std::size_t size() const { return textures_.size(); }
    TextureCache();
    ~TextureCache();

private:
    // Caches a texture of the header's size whose pixels decode on a worker;
    // null when it would be over what may be decoding at once.
    Texture2D* startDecoding(const std::string& fullPath, int width, int height);

    std::map<std::string, Texture2D*> textures_;  // full path → retained texture
    std::vector<RefPtr<Texture2D>> decoding_;     // in the order they were asked for
    std::size_t settled_ = 0;                     // the first ones of decoding_ that have their pixels
    std::size_t decodingBytes_ = 0;
    std::unique_ptr<PictureDecoder> decoder_;
};

}  // namespace stage
