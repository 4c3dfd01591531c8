#pragma once
// The application life cycle. The game derives its application object from
// Application; a platform driver (headless player, desktop window, host app)
// makes the instance through the start hook and calls these in order.

#include <string>

namespace stage {

struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Application {
public:
    Application();
    virtual ~Application();
    // The one instance (null before the start hook made it).
    static Application* getInstance();

    virtual void initSurfaceAttributes() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Surface attributes handed to the engine by initSurfaceAttributes().
    static void setSurfaceAttributes(const SurfaceAttributes& attrs);
    static SurfaceAttributes getSurfaceAttributes();

    // Opens an address through the platform hook (platform/url_opener.h); false when it failed.
    bool openURL(const std::string& url);
};

}  // namespace stage
