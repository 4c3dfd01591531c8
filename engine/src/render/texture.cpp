#include "stage/render/texture.h"

namespace stage {

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<std::uint8_t> rgba, bool premultiplied) {
    return nullptr;
}
Texture2D* Texture2D::createFromPngFile(const std::string& fullPath) { return nullptr; }

}  // namespace stage
