/*
 * Holds the process-wide pointer to the latest constructed Application and one shared set of
 * surface attributes.
 */
#include "stage/director/application.h"

#include "stage/platform/url_opener.h"

namespace stage {

namespace {
Application* instance = nullptr;
SurfaceAttributes surface;
}  // namespace

Application::Application() { instance = this; }

Application::~Application() {
    // An older object destroyed after a newer one was constructed leaves the newer pointer in
    // place.
    if (instance == this) instance = nullptr;
}

Application* Application::getInstance() { return instance; }

void Application::setSurfaceAttributes(const SurfaceAttributes& attrs) { surface = attrs; }
SurfaceAttributes Application::getSurfaceAttributes() { return surface; }

bool Application::openURL(const std::string& url) { return UrlOpener::open(url); }

}  // namespace stage
