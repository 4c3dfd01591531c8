// Our own pack, broken one file or node at a time: the checker finds each
// break without a manifest to compare with, so it must come from following
// the references.
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LayoutLint.h"
#include "PackCheck.h"
#include "app/VelvetcrestApp.h"
#include "manifest/manifest_loader.h"
#include "stage/io/file_utils.h"
#include "stage/particles/particle_config.h"
#include "stage/testing/world.h"
#include "stage/timeline/scene_file.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every `count`-th of `all`, spread over the whole list.
template <class T> std::vector<T> sample(const std::vector<T>& all, std::size_t count) {
    std::vector<T> out;
    const std::size_t step = std::max<std::size_t>(1, all.size() / count);
    for (std::size_t i = step / 2; i < all.size(); i += step) out.push_back(all[i]);
    return out;
}

class GeneratedPackSweep : public ::testing::Test {
protected:
    void SetUp() override {
        pack_ = fs::path(world_.writablePath()) / "pack";
        fs::copy(VC_PACK_DIR, pack_, fs::copy_options::recursive);
        stage::FileUtils* files = stage::FileUtils::getInstance();
        files->setResourceRoot(pack_.string());
        files->setSearchPaths(VelvetcrestApp::searchPaths());
        // Only what the game reaches: a file made ahead of the code that will use it is reported as unused.
        clearCaches();
        const PackReport report = checkPack(packRequirements(), nullptr, false);
        for (const vc::assetgen::AssetEntry& e :
             vc::assetgen::load_manifest_dir(fs::path(VC_SOURCE_DIR) / "assets/manifest").entries)
            if (report.reached.count(e.path)) generated_.push_back(e.path);
    }
    void TearDown() override { clearCaches(); }
    static void clearCaches() {
        stage::SceneFile::clearCache();
        stage::ParticleConfig::clearCache();
    }

    PackReport check() {
        clearCaches();
        return checkPack(packRequirements(), nullptr, false);
    }
    // Whether a finding on `packPath` says `fragment`. A missing file is named
    // as the game asks for it ("itemS.mp3" for "sounds/itemS.mp3").
    static bool found(const PackReport& report, const std::string& packPath, const std::string& fragment) {
        for (const Finding& f : report.findings) {
            const bool names = f.packPath == packPath || packPath.ends_with("/" + f.packPath);
            if (names && f.problem.find(fragment) != std::string::npos) return true;
        }
        return false;
    }

    stage::testing::World world_;
    fs::path pack_;
    std::vector<std::string> generated_;  // pack paths the manifests make and the game reaches
};

TEST_F(GeneratedPackSweep, IsCleanLaidOutForSmallFingersAndReachesWhatIsGenerated) {
    const PackReport report = check();
    for (const Finding& f : report.findings) ADD_FAILURE() << describe(f);
    for (const Finding& f : lintLayout(packRequirements(), nullptr)) ADD_FAILURE() << describe(f);
    EXPECT_GT(generated_.size(), 100u);
}

TEST_F(GeneratedPackSweep, AnyRemovedGeneratedFileIsFound) {
    for (const std::string& path : sample(generated_, 8)) {
        const fs::path file = pack_ / path, aside = pack_ / "aside";
        fs::rename(file, aside);
        EXPECT_TRUE(found(check(), path, "missing")) << path;
        fs::rename(aside, file);
    }
}

TEST_F(GeneratedPackSweep, AnyTruncatedPictureOrSoundIsFound) {
    std::vector<std::string> pictures, sounds;
    for (const std::string& path : generated_) (path.ends_with(".png") ? pictures : sounds).push_back(path);
    std::vector<std::string> chosen = sample(pictures, 4);
    for (const std::string& s : sample(sounds, 4)) chosen.push_back(s);
    for (const std::string& path : chosen) {
        const fs::path file = pack_ / path;
        const std::string bytes = readText(file);
        fs::resize_file(file, bytes.size() * 2 / 3);
        EXPECT_TRUE(found(check(), path, "does not load")) << path;
        std::ofstream(file, std::ios::binary) << bytes;
    }
}

// Removes the node at `path` below the file's root; false when the path
// passes through an instance (the node lives in another file).
bool removeNode(json_t* root, const std::string& path) {
    json_t* node = root;
    std::string rest = path;
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string name = rest.substr(0, slash);
        json_t* children = json_object_get(node, "children");
        std::size_t index = json_array_size(children);
        for (std::size_t i = 0; i < json_array_size(children); ++i) {
            const char* n = json_string_value(json_object_get(json_array_get(children, i), "name"));
            if (n && name == n) index = i;
        }
        if (index == json_array_size(children)) return false;
        if (slash == std::string::npos) return json_array_remove(children, index) == 0;
        node = json_array_get(children, index);
        rest = rest.substr(slash + 1);
    }
}

TEST_F(GeneratedPackSweep, AnyRemovedNodeThatCodeOrFileNamesIsFound) {
    // (scene file, node path) for every node the code looks up and every node a track animates.
    std::vector<std::pair<std::string, std::string>> named;
    for (const AssetRequirements& req : packRequirements()) {
        for (const SceneFileNeeds& needs : req.sceneFiles) {
            for (const std::string& path : needs.nodePaths) named.emplace_back(needs.file, path);
            stage::SceneFile::Contents contents;
            std::string error;
            ASSERT_TRUE(stage::SceneFile::describe(needs.file, contents, error)) << error;
            for (const std::string& path : contents.trackPaths)
                if (!path.empty()) named.emplace_back(needs.file, path);
        }
    }
    // Only nodes of the file itself can be taken out of it: a path into an
    // instance names a node of the instanced file.
    std::erase_if(named, [](const std::pair<std::string, std::string>& entry) {
        const std::string full = stage::FileUtils::getInstance()->fullPathIfExists(entry.first);
        json_error_t err;
        json_t* doc = json_loads(readText(full).c_str(), 0, &err);
        const bool removable = doc && removeNode(json_object_get(doc, "root"), entry.second);
        json_decref(doc);
        return !removable;
    });
    std::size_t tried = 0;
    for (const auto& [file, path] : sample(named, 8)) {
        const std::string full = stage::FileUtils::getInstance()->fullPathIfExists(file);
        const std::string packPath = fs::relative(full, pack_).generic_string();
        const std::string text = readText(full);
        json_error_t err;
        json_t* doc = json_loads(text.c_str(), 0, &err);
        ASSERT_NE(doc, nullptr) << file;
        if (removeNode(json_object_get(doc, "root"), path)) {
            json_dump_file(doc, full.c_str(), JSON_INDENT(1));
            EXPECT_TRUE(found(check(), packPath, "\"" + path + "\"")) << file << ": " << path;
            std::ofstream(full, std::ios::binary) << text;
            ++tried;
        }
        json_decref(doc);
    }
    EXPECT_GE(tried, 4u);
}

}  // namespace
