// Scene file text → reader, tree builder and timeline playback.
#include <cstddef>
#include <cstdint>
#include <string>

#include "stage/core/ref.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"
#include "stage/timeline/scene_file.h"

// Builds a node tree and a timeline separately from the same text and, when both exist, plays each
// animation the timeline lists, looping and once. No results are compared; the aim is to survive
// any input. Cleanup runs even when the text is rejected.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        stage::Log::setQuiet(true);
        stage::FileUtils::getInstance()->setResourceRoot("/nonexistent-vc-fuzz/");  // instances and pictures: not found
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    stage::Node* root = stage::SceneFile::createNodeFromText(text, "fuzz.csb");
    stage::Timeline* timeline = stage::SceneFile::createTimelineFromText(text, "fuzz.csb");
    if (root && timeline) {
        // Attaches the timeline directly, so no director or scene is needed to step it.
        timeline->startWithTarget(root);
        for (const std::string& name : timeline->animationNames()) {
            timeline->play(name, true);
            timeline->step(0.37f);
            timeline->step(2.5f);
            timeline->play(name, false);
            timeline->step(100.0f);
        }
        timeline->gotoFrameAndPause(7);
    }
    // Root and timeline are raw pointers, so the pool is drained only after their last use.
    stage::AutoreleasePool::drain();
    stage::Log::clear();
    return 0;
}
