// Particle files: reading their text into a ParticleConfig, and the cache of
// configs by full path.

#include <cmath>
#include <map>

#include "io/content_reader.h"
#include "stage/io/file_utils.h"
#include "stage/particles/particle_config.h"
#include "stage/platform/log.h"

namespace stage {

namespace {

// More than any effect needs; bounds the memory a file can ask for.
constexpr int kMaxParticles = 10000;

// Reads one particle file, once: the text becomes a JSON tree, then readAll copies its members
// into c_. A key the file leaves out keeps the default of ParticleConfig, and the first bad value
// ends the read.
class ParticleReader {
public:
    ParticleReader(std::string_view text, const std::string& name) : r_(text, "particle file", name) {
        c_.sourceName = name;
    }

    std::shared_ptr<const ParticleConfig> read(std::string& error) {
        json::Tree tree;
        if (!r_.parse(tree) || !readAll(tree.root())) {
            error = r_.error();
            return nullptr;
        }
        return std::make_shared<ParticleConfig>(c_);
    }

private:
    bool readAll(json::Value top) {
        struct Number {
            const char* key;
            float* out;
            float min;
        };
        // Plain numbers, checked by table. A minimum of 0 refuses negatives, so startSize -2
        // fails, while speed, angle and spin may be negative: speed -50 passes. duration and
        // endSize are not listed because they give -1 a meaning of its own.
        const Number numbers[] = {
            {"emissionRate", &c_.emissionRate, 0},
            {"lifetime", &c_.lifetime, 0},
            {"lifetimeVariance", &c_.lifetimeVariance, 0},
            {"speed", &c_.speed, -1e9f},
            {"speedVariance", &c_.speedVariance, 0},
            {"angle", &c_.angle, -1e9f},
            {"angleVariance", &c_.angleVariance, 0},
            {"startSize", &c_.startSize, 0},
            {"startSizeVariance", &c_.startSizeVariance, 0},
            {"endSizeVariance", &c_.endSizeVariance, 0},
            {"spin", &c_.spin, -1e9f},
            {"spinVariance", &c_.spinVariance, 0},
        };
        const std::pair<const char*, Color4F*> colors[] = {
            {"startColor", &c_.startColor},
            {"startColorVariance", &c_.startColorVariance},
            {"endColor", &c_.endColor},
            {"endColorVariance", &c_.endColorVariance},
        };
        // Goes through the members of the file, not through the known keys, so that a misspelt key
        // is noticed.
        for (std::size_t i = 0; i < top.size(); ++i) {
            const std::string_view key = top.key(i);
            const json::Value v = top.member(i);
            auto what = [key] { return ContentReader::quoted(key); };
            bool known = false, ok = true;
            for (const Number& n : numbers)
                if (key == n.key) {
                    // Set even when the value turns out bad: a known key with a bad value must end
                    // the read, not pass for an unknown key.
                    known = true;
                    ok = r_.number(v, key, "", *n.out);
                    if (ok && *n.out < n.min) return r_.fail(v, what() + " must not be negative");
                }
            for (const auto& [name, out] : colors)
                if (key == name) known = true, ok = r_.color4(v, key, "", *out);
            if (known) {
                if (!ok) return false;
            } else if (key == "duration") {
                if (!r_.number(v, key, "", c_.duration)) return false;
                if (c_.duration < 0 && c_.duration != -1)
                    return r_.fail(v, what() + " must be -1 (endless) or not negative");
            } else if (key == "maxParticles") {
                if (!r_.wholeNumber(v, key, "", c_.maxParticles)) return false;
                // 0 is accepted and gives a system that never emits. The upper bound matters
                // because createWithConfig reserves room for this many particles at once.
                if (c_.maxParticles < 0 || c_.maxParticles > kMaxParticles)
                    return r_.fail(v, what() + " must be between 0 and " + std::to_string(kMaxParticles));
            } else if (key == "endSize") {
                if (!r_.number(v, key, "", c_.endSize)) return false;
                // With -1, emit() reuses the size drawn for that particle: a startSize of 10 that
                // varied to 12 also ends at 12.
                if (c_.endSize < 0 && c_.endSize != -1)
                    return r_.fail(v, what() + " must be -1 (the start size) or not negative");
            } else if (key == "gravity") {
                if (!r_.pair(v, key, "", c_.gravity.x, c_.gravity.y)) return false;
            } else if (key == "positionVariance") {
                if (!r_.pair(v, key, "", c_.positionVariance.x, c_.positionVariance.y)) return false;
                if (c_.positionVariance.x < 0 || c_.positionVariance.y < 0)
                    return r_.fail(v, what() + " must not be negative");
            } else if (key == "picture") {
                if (!r_.string(v, key, "", c_.picture)) return false;
            } else if (key == "blend") {
                std::string blend;
                if (!r_.string(v, key, "", blend)) return false;
                if (blend != "additive" && blend != "normal")
                    return r_.fail(v, what() + " must be \"additive\" or \"normal\"");
                c_.additive = blend == "additive";
            } else if (key != "comment") {
                // An unknown key goes to the reader's unknownKey and the loop carries on, so it
                // does not fail the file; "comment" is passed over without that.
                r_.unknownKey(top, i);
            }
        }
        return true;
    }

    ContentReader r_;
    ParticleConfig c_;
};

// Configs by full path; null: malformed (logged once).
std::map<std::string, std::shared_ptr<const ParticleConfig>>& cache() {
    static std::map<std::string, std::shared_ptr<const ParticleConfig>> byPath;
    return byPath;
}

}  // namespace

// Leaves the cache alone. The name becomes sourceName, which also seeds the random sequence in
// createWithConfig; on failure the result is null and error holds the reason.
std::shared_ptr<const ParticleConfig> ParticleConfig::fromText(std::string_view text, const std::string& name,
                                                               std::string& error) {
    return ParticleReader(text, name).read(error);
}

std::shared_ptr<const ParticleConfig> ParticleConfig::load(const std::string& file) {
    auto& c = cache();
    const std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    if (full.empty()) return nullptr;  // the lookup has logged it
    auto it = c.find(full);
    // A null entry counts as found, so a malformed file is not read again until clearCache(). A
    // path that was not found is never stored, so a later load looks it up afresh.
    if (it == c.end()) {
        std::string error;
        auto config = fromText(FileUtils::getInstance()->getStringFromFile(full), full, error);
        if (!config) logAssetError("%s", error.c_str());
        it = c.emplace(full, std::move(config)).first;
    }
    return it->second;
}

// Running systems hold their own shared pointer to the config and are unaffected; the next load
// reads the file again.
void ParticleConfig::clearCache() { cache().clear(); }

}  // namespace stage
