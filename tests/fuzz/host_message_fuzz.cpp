// libFuzzer: messages from the host app, through the library's native handler
// into the registry, the conversions and the banner report, then one frame so
// that queued dispatches run.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/HostEndpoint.h"
#include "host/NDKHelper.h"
#include "host/NativeCallHandler.h"
#include "stage/director/director.h"
#include "stage/io/file_utils.h"
#include "stage/platform/host_transport.h"
#include "stage/platform/log.h"
#include "stage/scene/scene.h"

namespace {

void setUp() {
    stage::Log::setQuiet(true);
    static char folder[] = "/tmp/vc-host-fuzz-XXXXXX";
    if (mkdtemp(folder)) stage::FileUtils::getInstance()->setWritablePath(std::string(folder) + "/");
    // The banner report answers "hideAd": a host that takes it.
    stage::InProcessHost::registerStaticMethod(HostEndpoint::kClassName, HostEndpoint::kReceiveMethod,
                                               HostEndpoint::kReceiveSignature, [](const std::string&) {});
    InstallNativeCallHandler();

    stage::Scene* scene = stage::Scene::create();
    stage::Director::getInstance()->runWithScene(scene);
    stage::Node* target = stage::Node::create();
    scene->addChild(target);
    // Converting the data back exercises the other direction too.
    SEL_CallFuncND selector = [](stage::Node*, stage::Ref* data) { json_decref(NDKHelper::GetJsonFromObject(data)); };
    for (const char* name : {"returnFromBanner", "onCloseReturn", "returnFromAD", ""})
        NDKHelper::AddSelector("fuzz", name, selector, target);
    stage::Node* doomed = stage::Node::create();
    scene->addChild(doomed);
    NDKHelper::AddSelector("fuzz", "gone", selector, doomed);
    stage::Director::getInstance()->mainLoop(1.0f / 30);
    doomed->removeFromParent();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (setUp(), true);
    (void)ready;
    CPPNativeCallHandler(reinterpret_cast<const char*>(data), size);
    stage::Director::getInstance()->mainLoop(1.0f / 30);
    return 0;
}
