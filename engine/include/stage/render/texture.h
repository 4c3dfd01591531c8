#pragma once
// A decoded picture held in memory: premultiplied-alpha RGBA8, rows top first.
// Its pixels never change once it is made: the screen capture's worker thread
// reads them while the main thread goes on.

#include <cstdint>
#include <string>
#include <vector>

#include "stage/core/ref.h"
#include "stage/math/geometry.h"

namespace stage {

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
    // Premultiplied RGBA8, rows top first, width*4 bytes per row.
    const std::vector<std::uint8_t>& getPixels() const { return pixels_; }
    // Every texel has alpha 255.
    bool isOpaque() const { return opaque_; }
    // Full path of the file it came from ("" for generated textures).
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& p) { path_ = p; }
    // Unique to this picture for the life of the process (ids are never reused),
    // so equal ids mean equal pixels.
    std::uint64_t getId() const { return id_; }

private:
    Texture2D();
    std::uint64_t id_;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    bool opaque_ = false;
    std::string path_;
};

}  // namespace stage
