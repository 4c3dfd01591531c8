// libFuzzer: the game's own asset pack with one file damaged. Each input is
// an edit of one file of a copy of the pack (overwrite, insert, erase or cut
// at an offset); then every scene file that uses the damaged file (itself,
// through an instance, a picture or a particle file) is built with its
// instances and pictures resolved and its timeline played, a damaged
// particle file is run, and one of the game's scenes is made and shown for a
// few frames. Nothing may crash, whatever the damage. The copy lives in
// /dev/shm (VC_FUZZ_DIR picks another parent).
//
// Input: [file: 2 bytes] [edit: 1] [offset: 4] [scene: 1] [bytes...], zeros
// standing in for what a shorter input lacks.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/SceneCatalog.h"
#include "app/VelvetcrestApp.h"
#include "stage/core/ref.h"
#include "stage/director/director.h"
#include "stage/director/view.h"
#include "stage/io/file_utils.h"
#include "stage/particles/particle_config.h"
#include "stage/particles/particle_system.h"
#include "stage/platform/log.h"
#include "stage/render/texture_cache.h"
#include "stage/scene/scene.h"
#include "stage/timeline/scene_file.h"
#include "stage/timeline/timeline.h"

namespace fs = std::filesystem;

namespace {

struct PackFile {
    std::string name;  // relative to the pack's root
    std::string bytes;
};

struct Pack {
    std::string root;             // the copy, ending in '/'
    std::vector<PackFile> files;  // the ones an input may damage
    // File → the scene files that use it, itself included.
    std::map<std::string, std::vector<std::string>> usedBy;
};

Pack* pack = nullptr;
constexpr float kFrame = 1.0f / 30;

std::string readAll(const std::string& path) {
    std::string out, why;
    if (!stage::FileUtils::readWholeFile(path, out, why)) std::abort();
    return out;
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The engine stays up to the end: the statics it uses may go before this runs.
void removeCopy() {
    if (!pack) return;
    std::error_code ec;
    fs::remove_all(pack->root, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    stage::Log::setQuiet(true);
    const char* parent = std::getenv("VC_FUZZ_DIR");
    if (!parent || !*parent) parent = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(parent) + "/vc-fuzz-pack-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    pack = new Pack;
    pack->root = pattern + "/";
    fs::copy(VC_PACK_DIR, pack->root, fs::copy_options::recursive);
    std::atexit(removeCopy);

    for (const fs::directory_entry& e : fs::recursive_directory_iterator(pack->root)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".csb" && ext != ".plist" && ext != ".png" && ext != ".fsh" && ext != ".vsh") continue;
        const std::string name = fs::relative(e.path(), pack->root).string();
        pack->files.push_back({name, readAll(e.path().string())});
    }
    // Directory order is the file system's; inputs must mean the same file every run.
    std::sort(pack->files.begin(), pack->files.end(), [](auto& a, auto& b) { return a.name < b.name; });
    if (pack->files.empty()) std::abort();

    stage::FileUtils* files = stage::FileUtils::getInstance();
    files->setResourceRoot(pack->root);
    files->setSearchPaths(VelvetcrestApp::searchPaths());
    fs::create_directory(pack->root + "writable");
    files->setWritablePath(pack->root + "writable");
    stage::Director* director = stage::Director::getInstance();
    stage::View* view = stage::View::create("fuzz");
    view->setFrameSize(640, 960);
    view->setDesignResolutionSize(640, 960, stage::ResolutionPolicy::EXACT_FIT);
    director->setView(view);
    director->runWithScene(stage::Scene::create());

    // Who uses what, read from the undamaged pack, by the names the lookups resolve to.
    for (const PackFile& file : pack->files) {
        if (!file.name.ends_with(".csb")) continue;
        pack->usedBy[file.name].push_back(file.name);
        stage::SceneFile::Contents contents;
        std::string error;
        if (!stage::SceneFile::describe(file.name, contents, error)) continue;
        for (const std::string& used : contents.referencedFiles) {
            const std::string full = files->fullPathIfExists(used);
            if (full.rfind(pack->root, 0) == 0) pack->usedBy[full.substr(pack->root.size())].push_back(file.name);
        }
    }
    return 0;
}

namespace {

std::string damaged(const std::string& original, std::uint8_t edit, std::uint32_t offset, const std::string& bytes) {
    std::string out = original;
    const std::size_t at = out.empty() ? 0 : offset % (out.size() + 1);
    switch (edit % 4) {
        case 0:  // overwrite
            out.replace(at, std::min(bytes.size(), out.size() - at), bytes);
            break;
        case 1:  // insert
            out.insert(at, bytes);
            break;
        case 2:  // erase as many bytes as the first one says
            out.erase(at, bytes.empty() ? 1 : std::size_t(std::uint8_t(bytes[0])) + 1);
            break;
        default:  // cut, then append
            out.resize(at);
            out += bytes;
            break;
    }
    return out;
}

void buildSceneFile(const std::string& file) {
    stage::RefPtr<stage::Node> root(stage::SceneFile::createNode(file));
    stage::Timeline* timeline = stage::SceneFile::createTimeline(file);
    if (root && timeline) {
        timeline->startWithTarget(root.get());  // driven here: an action on a tree off the stage would stay
        for (const std::string& name : timeline->animationNames()) {
            timeline->play(name, false);
            timeline->step(0.5f);
            timeline->step(30.0f);
        }
    }
    stage::SceneFile::Contents contents;
    std::string error;
    stage::SceneFile::describe(file, contents, error);
}

void runParticleFile(const std::string& file) {
    stage::RefPtr<stage::ParticleSystem> system(stage::ParticleSystem::create(file));
    if (!system) return;
    for (int i = 0; i < 5; ++i) system->update(0.2f);
}

// One of the game's scenes, made and shown for a few frames.
void showScene(std::uint8_t which) {
    const std::vector<std::string>& names = sceneNames();
    if (names.empty()) return;
    stage::Scene* scene = createSceneByName(names[which % names.size()]);
    if (!scene) return;
    stage::Director* director = stage::Director::getInstance();
    director->replaceScene(scene, 0);
    for (int frame = 0; frame < 4; ++frame) director->mainLoop(kFrame);
    director->replaceScene(stage::Scene::create(), 0);  // the next input starts from nothing
    director->mainLoop(kFrame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* given, std::size_t size) {
    std::uint8_t header[8] = {};  // a short input reads as one padded with zeros
    std::copy(given, given + std::min<std::size_t>(size, 8), header);
    const std::uint8_t* data = header;
    PackFile& file = pack->files[std::size_t(data[0] | data[1] << 8) % pack->files.size()];
    const std::uint32_t offset = std::uint32_t(data[3]) | std::uint32_t(data[4]) << 8 | std::uint32_t(data[5]) << 16 |
                                 std::uint32_t(data[6]) << 24;
    const std::string bytes = size > 8 ? std::string(reinterpret_cast<const char*>(given) + 8, size - 8) : "";
    writeAll(pack->root + file.name, damaged(file.bytes, data[2], offset, bytes));

    stage::SceneFile::clearCache();
    stage::ParticleConfig::clearCache();
    // Pictures decoded for the inputs before stay, unless one of them is the damaged file.
    if (file.name.ends_with(".png")) stage::Director::getInstance()->getTextureCache()->removeAllTextures();
    if (auto users = pack->usedBy.find(file.name); users != pack->usedBy.end())
        for (const std::string& sceneFile : users->second) buildSceneFile(sceneFile);
    if (file.name.ends_with(".plist")) runParticleFile(file.name);
    showScene(data[7]);
    stage::AutoreleasePool::drain();

    writeAll(pack->root + file.name, file.bytes);
    stage::Log::clear();
    return 0;
}
