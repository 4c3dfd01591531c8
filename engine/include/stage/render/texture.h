#pragma once
// A decoded picture held in memory: premultiplied-alpha RGBA8, rows top first.
// Its pixels never change once they are there: the screen capture's worker
// thread reads them while the main thread goes on. A texture the cache made
// while its file still decodes (TextureCache::preload) has its size at once;
// the first to ask for its pixels waits for that one picture.

#include <cstdint>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "stage/core/ref.h"
#include "stage/math/geometry.h"

namespace stage {

class PendingPicture;

class Texture2D : public Ref {
public:
    // Both return an autoreleased texture, or null with one log line.
    // Takes straight or premultiplied RGBA8 pixels (rows top first).
    static Texture2D* createWithPixels(int width, int height, std::vector<std::uint8_t> rgba, bool premultiplied);
    // Decodes a PNG file of any colour type and bit depth.
    static Texture2D* createFromPngFile(const std::string& fullPath);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    // Premultiplied RGBA8, rows top first, width*4 bytes per row; transparent
    // when the file's data turned out not to decode. Waits while it decodes.
    const std::vector<std::uint8_t>& getPixels() const {
        if (decoding_.load(std::memory_order_acquire)) settle();
        return pixels_;
    }
    // Whether its pixels are still on their way (false once getPixels returned).
    bool isDecoding() const;
    // Every texel has alpha 255.
    bool isOpaque() const {
        if (decoding_.load(std::memory_order_acquire)) settle();
        return opaque_;
    }
    // Columns [first, last] of texel row y: every texel outside them is clear
    // (all four bytes zero); first > last when the whole row is. Drawing
    // skips what reads only clear texels.
    struct RowExtent {
        std::int32_t first, last;
    };
    const RowExtent& rowExtent(int y) const { return rowExtents()[y]; }
    // All rows' extents, row 0 first.
    const RowExtent* rowExtents() const {
        if (decoding_.load(std::memory_order_acquire)) settle();
        return extents_.data();
    }
    // Full path of the file it came from ("" for generated textures).
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& p) { path_ = p; }
    // Unique to this picture for the life of the process (ids are never reused),
    // so equal ids mean equal pixels.
    std::uint64_t getId() const { return id_; }

private:
    friend class TextureCache;
    Texture2D();
    std::uint64_t id_;
    // Autoreleased; its pixels come from `picture` when first asked for.
    static Texture2D* createDecoding(int width, int height, std::shared_ptr<PendingPicture> picture);
    // Waits for the picture and takes its pixels; false when it did not decode.
    bool settle() const;
    // Sets what the pixels tell of themselves: opaque, each row's extent.
    void describePixels() const;

    int width_ = 0, height_ = 0;
    mutable std::vector<std::uint8_t> pixels_;
    mutable bool opaque_ = false;
    mutable std::vector<RowExtent> extents_;
    std::string path_;
    std::shared_ptr<PendingPicture> pending_;  // set once at creation, for a picture decoded afterwards
    mutable std::once_flag settled_;
    // True until the pixels are there: the one test each read of them pays.
    mutable std::atomic<bool> decoding_{false};
    mutable bool decoded_ = true;
};

}  // namespace stage
