#pragma once
// A throw-away resource root for game tests: text files and PNG pictures
// written on demand, removed with the object.

#include <cstdint>
#include <functional>
#include <string>

#include "stage/math/geometry.h"

namespace vc_test {

class TempAssets {
public:
    TempAssets();
    ~TempAssets();
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    // Ends in '/'.
    const std::string& root() const { return root_; }
    void text(const std::string& relativePath, const std::string& content);
    // Straight-alpha pixels, (0, 0) at the top left.
    void picture(const std::string& relativePath, int width, int height,
                 const std::function<stage::Color4B(int x, int y)>& pixel);
    void picture(const std::string& relativePath, int width, int height, stage::Color4B colour);
    // The two files of the solid-colour program and the blur fragment shader.
    void shaders();

private:
    std::string root_;
};

}  // namespace vc_test
