/*
 * Follows names through the pack, beginning with what the scenes ask for. Each name goes through
 * visit(), which resolves it, reads the file by its kind and remembers the result; scene and
 * particle files call visit() again for what they refer to, so the walk goes on until nothing new
 * turns up. Problems are added to the report along the way, together with the set of files
 * reached. The list of unused files is the pack minus that set, so it can be made only after every
 * scene has been checked.
 */
#include "PackCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "FileProbe.h"
#include "PackOrigins.h"
#include "host/InProcessHostApp.h"
#include "stage/io/file_utils.h"
#include "stage/particles/particle_config.h"
#include "stage/timeline/scene_file.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// The search folders relative to the pack root, as the pack lays them out ("" is the root).
std::vector<std::string> searchPrefixes() {
    stage::FileUtils* files = stage::FileUtils::getInstance();
    const std::string& root = files->getResourceRoot();
    std::vector<std::string> prefixes;
    for (const std::string& dir : files->getSearchPaths()) {
        // Cuts the root off a search path that starts with it: with the root "/pack/",
        // "/pack/img/" becomes "img/" and the root itself becomes "". Other paths stay whole.
        const std::string rel = dir.compare(0, root.size(), root) == 0 ? dir.substr(root.size()) : dir;
        // Drops repeats but keeps the search order, which expectedPath relies on to pick the first
        // match.
        if (!contains(prefixes, rel)) prefixes.push_back(rel);
    }
    return prefixes;
}

// Carries one walk over the pack. The two maps make every file cost one read however many scenes
// and files name it, so one Checker has to serve all the requirements of a report.
class Checker {
public:
    Checker(const PackOrigins* origins, PackReport& report)
        : origins_(origins), report_(report), root_(stage::FileUtils::getInstance()->getResourceRoot()) {}

    // Loading problems are reported inside visit(), once per file. What is compared here, the
    // nodes, animations and picture sizes, is reported for each scene that needs it, even when the
    // file was read for an earlier one.
    void check(const AssetRequirements& req) {
        const std::string code = "the code of " + req.scene;
        for (const std::string& file : req.files) visit(file, kindOf(file), code);
        for (const SceneFileNeeds& needs : req.sceneFiles) {
            const Visited& file = visit(needs.file, FileKind::SceneFile, code);
            // A file that is missing or does not parse has its finding already; its nodes would
            // all seem to be absent.
            if (!file.sceneLoaded) continue;
            const stage::SceneFile::Contents& contents = scenes_[file.packPath];
            for (const std::string& path : needs.nodePaths)
                if (!contains(contents.nodePaths, path)) add(file.packPath, "no node " + quoted(path), "", code);
            for (const std::string& animation : needs.animations)
                if (!contains(contents.animations, animation))
                    add(file.packPath, "no animation " + quoted(animation), "", code);
        }
        for (const PictureSize& size : req.pictureSizes) {
            const Visited& file = visit(size.file, FileKind::Picture, code);
            // An unreadable picture has no size worth comparing and was reported by visit().
            if (!file.readable || (file.picture.width == size.width && file.picture.height == size.height)) continue;
            add(file.packPath, "wrong picture size",
                std::to_string(file.picture.width) + " × " + std::to_string(file.picture.height) + ", the code needs " +
                    std::to_string(size.width) + " × " + std::to_string(size.height),
                code);
        }
    }

    // Must run after the last check(), because anything not yet in reached counts as unused.
    void listUnused() {
        std::error_code ec;
        // The error code forms are used so that a folder that cannot be read ends the walk instead
        // of throwing.
        for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            const std::string path = fs::relative(it->path(), root_, ec).generic_string();
            // The generator's index and the list of copies are the build's, not the game's.
            if (path.empty() || path.front() == '.' || path.find("/.") != std::string::npos) continue;
            if (!report_.reached.count(path)) report_.unused.push_back(path);
        }
        // The directory walk has no fixed order; sorting keeps the output the same from run to
        // run.
        std::sort(report_.unused.begin(), report_.unused.end());
    }

private:
    struct Visited {
        std::string packPath;
        bool found = false;
        bool readable = false;     // found and read without an error
        bool sceneLoaded = false;  // a scene file that parsed
        PictureInfo picture;
    };

    void add(const std::string& packPath, std::string problem, std::string detail, const std::string& referrer) {
        Finding f{packPath, std::move(problem), std::move(detail), referrer,
                  origins_ ? origins_->of(packPath) : std::string()};
        report_.findings.push_back(std::move(f));
    }

    // Where a name that is not in the pack should be: the path a manifest
    // entry or a committed file gives it, or else the name as asked.
    std::string expectedPath(const std::string& name, std::string& origin) const {
        // The prefix and the name are joined as they are, so a prefix has to bring its own slash:
        // "img/" + "pot.png". The first folder with a known origin wins, as it would in a lookup.
        for (const std::string& prefix : searchPrefixes()) {
            if (origins_ && origins_->known(prefix + name)) {
                origin = origins_->of(prefix + name) + ", but the pack lacks it: build the pack again";
                return prefix + name;
            }
        }
        origin = "no manifest entry or committed file makes it (docs/asset-pack.md)";
        return name;
    }

    // Only the first visit reads the file and reports on it, so a broken or missing file is named
    // with its first referrer alone. Later visits get the stored result, whatever kind they ask
    // for.
    const Visited& visit(const std::string& name, FileKind kind, const std::string& referrer) {
        stage::FileUtils* files = stage::FileUtils::getInstance();
        const std::string full = files->fullPathIfExists(name);
        // Keyed by the full path, two names that lead to the same file share one entry. The "?"
        // keeps missing names apart from real paths.
        const std::string key = full.empty() ? "?" + name : full;
        if (auto it = visited_.find(key); it != visited_.end()) return it->second;
        // The entry must be stored before the file is read: when a.csb instances b.csb and b.csb
        // instances a.csb, the second visit to a.csb finds it and the recursion ends. A std::map
        // keeps this reference valid while deeper visits insert more entries.
        Visited& v = visited_[key];
        if (full.empty()) {
            std::string origin;
            v.packPath = expectedPath(name, origin);
            std::string folders;
            for (const std::string& prefix : searchPrefixes())
                folders += (folders.empty() ? "" : ", ") + (prefix.empty() ? std::string("the pack root") : prefix);
            report_.findings.push_back({v.packPath, std::string("missing ") + kindName(kind),
                                        "looked up as " + quoted(name) + " in " + folders, referrer, origin});
            return v;
        }
        std::error_code ec;
        v.packPath = fs::relative(full, root_, ec).generic_string();
        v.found = true;
        // Recorded before the read, so a file that does not load is a finding but not also unused.
        report_.reached.insert(v.packPath);
        ++report_.filesRead;
        std::string why;
        switch (kind) {
            case FileKind::Picture:
                v.readable = probePicture(full, v.picture, why);
                break;
            case FileKind::Sound:
                v.readable = probeSound(full, why);
                break;
            case FileKind::Shader:
                v.readable = probeShader(full, why);
                break;
            case FileKind::SceneFile:
                // Scene and particle files report their own failures and return at once; falling
                // through to the add() below would report them twice.
                v.readable = v.sceneLoaded = readSceneFile(name, v.packPath, referrer);
                return v;
            case FileKind::ParticleFile:
                v.readable = readParticleFile(full, v.packPath, referrer);
                return v;
            case FileKind::Other:
                v.readable = true;
                break;
        }
        if (!v.readable) add(v.packPath, std::string(kindName(kind)) + " does not load", why, referrer);
        return v;
    }

    // Takes the name as asked, for the parser to look up itself, and the pack path for the report.
    // True means that the file itself parsed; problems in the files it refers to do not change
    // that.
    bool readSceneFile(const std::string& name, const std::string& packPath, const std::string& referrer) {
        stage::SceneFile::Contents contents;
        std::string error;
        if (!stage::SceneFile::describe(name, contents, error)) {
            add(packPath, "scene file does not load", error, referrer);
            return false;
        }
        // Stored before the references are followed, for check() to use later. The reference stays
        // good during the recursion, since each pack path is read only once and a map does not
        // move its elements.
        const stage::SceneFile::Contents& kept = scenes_[packPath] = std::move(contents);
        for (const std::string& path : kept.trackPaths)
            if (!path.empty() && !contains(kept.nodePaths, path))
                add(packPath, "a track names no node " + quoted(path), "its keyframes are skipped in the game",
                    packPath + ", its timeline");
        using Kind = stage::SceneFile::Reference::Kind;
        for (const stage::SceneFile::Reference& r : kept.references) {
            // Whatever is neither a picture nor a particle file is followed as a scene file.
            const FileKind kind = r.kind == Kind::Picture        ? FileKind::Picture
                                  : r.kind == Kind::ParticleFile ? FileKind::ParticleFile
                                                                 : FileKind::SceneFile;
            const std::string where = r.node.empty() ? "its root" : quoted(r.node);
            visit(r.file, kind, packPath + (r.byTrack ? ", the track of " : ", node ") + where);
        }
        return true;
    }

    bool readParticleFile(const std::string& full, const std::string& packPath, const std::string& referrer) {
        std::ifstream in(full, std::ios::binary);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        std::string error;
        // A file that cannot be opened arrives here as empty text and is left to the parser to
        // judge.
        auto config = stage::ParticleConfig::fromText(text, packPath, error);
        if (!config) {
            add(packPath, "particle file does not load", error, referrer);
            return false;
        }
        if (!config->picture.empty()) visit(config->picture, FileKind::Picture, packPath + ", its particle picture");
        return true;
    }

    const PackOrigins* origins_;
    PackReport& report_;
    std::string root_;
    std::map<std::string, Visited> visited_;                    // by full path, "?name" when missing
    std::map<std::string, stage::SceneFile::Contents> scenes_;  // by pack path
};

}  // namespace

std::vector<AssetRequirements> packRequirements() {
    std::vector<AssetRequirements> all = allAssetRequirements();
    all.push_back(hostStandInRequirements());
    return all;
}

PackReport checkPack(const std::vector<AssetRequirements>& requirements, const PackOrigins* origins, bool listUnused) {
    PackReport report;
    // The checker writes straight into report, so the report has to exist first and is complete
    // only when the calls below are done.
    Checker checker(origins, report);
    for (const AssetRequirements& req : requirements) checker.check(req);
    if (listUnused) checker.listUnused();
    return report;
}
