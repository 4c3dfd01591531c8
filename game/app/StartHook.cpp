#include "app/StartHook.h"

#include "app/VelvetcrestApp.h"
#include "stage/platform/log.h"

extern "C" void velvetcrestStart() {
    stage::logTagged("main", "velvetcrestStart: making the application");
    new VelvetcrestApp();  // registers itself as the engine's application
}
