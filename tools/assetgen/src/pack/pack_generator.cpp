/*
 * Brings the output folder in line with the manifests while writing only what has changed. Entries
 * are loaded and checked first, and any error at that stage ends the run before the output folder
 * is touched. Each entry's stamp is then compared with the saved index, and the stale ones become
 * jobs for a pool of threads. After the threads have joined, files that are no longer declared are
 * removed and the new index is saved.
 */
#include "pack/pack_generator.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "manifest/manifest_loader.h"
#include "pack/atomic_file.h"
#include "pack/entry_stamp.h"
#include "pack/pack_index.h"
#include "picture/picture_renderer.h"
#include "picture/png_encoder.h"
#include "sound/synth.h"
#include "sound/wav_encoder.h"

namespace vc::assetgen {
namespace {

namespace fs = std::filesystem;

bool needs_font(const std::vector<AssetEntry>& entries) {
    return std::any_of(entries.begin(), entries.end(), [](const AssetEntry& e) {
        const auto* p = std::get_if<PictureSpec>(&e.spec);
        return p != nullptr && p->label.has_value();
    });
}

// Changes when the font file is replaced, so labels are redrawn.
std::string font_identity(const fs::path& font) {
    // The error_code overloads do not throw, so a missing font still gives a text here;
    // generate_pack reports the font itself.
    std::error_code ec;
    const auto size = fs::file_size(font, ec);
    const auto time = fs::last_write_time(font, ec).time_since_epoch().count();
    return font.string() + "|" + std::to_string(size) + "|" + std::to_string(time);
}

// Changes whenever the generator is rebuilt, so a change to drawing or
// synthesis reaches every file without anyone bumping a version by hand.
std::string tool_identity() {
    std::error_code ec;
    // On Linux this link leads to the running executable.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // With this constant a rebuild no longer changes the stamps; they then depend on the version
    // text, the entry and the font.
    if (ec) return "unknown";
    const auto size = fs::file_size(self, ec);
    const auto time = fs::last_write_time(self, ec).time_since_epoch().count();
    return std::to_string(size) + "|" + std::to_string(time);
}

// A rough weight used only for sorting jobs: pixels for a picture, four times the samples for a
// sound. A 512 × 512 picture counts 262144, and a 4 s sound at 22050 Hz counts 352800.
double cost_of(const AssetEntry& e) {
    if (const auto* p = std::get_if<PictureSpec>(&e.spec)) { return static_cast<double>(p->width) * p->height; }
    return std::get<SoundSpec>(e.spec).duration * kSampleRate * 4.0;
}

// One worker's state: FreeType faces may not be shared between threads.
class Producer {
public:
    explicit Producer(const fs::path& font) : font_path_(font) {}

    bool produce(const AssetEntry& entry, const fs::path& file, std::string& error) {
        std::vector<std::uint8_t> bytes;
        if (const auto* picture = std::get_if<PictureSpec>(&entry.spec)) {
            // Opened at the first labelled picture and kept for later ones, so a worker that meets
            // no label never loads the font.
            if (picture->label && !font_) {
                font_ = LabelFont::open(font_path_, error);
                if (!font_) return false;
            }
            Image image;
            if (!render_picture(*picture, font_.get(), image, error)) return false;
            if (!encode_png(image, bytes, error)) return false;
        } else {
            bytes = encode_wav(synthesize(std::get<SoundSpec>(entry.spec)), kSampleRate);
        }
        return write_file_atomically(file, bytes, error);
    }

private:
    fs::path font_path_;
    std::unique_ptr<LabelFont> font_;
};

}  // namespace

GenerateReport generate_pack(const GenerateOptions& options) {
    GenerateReport report;
    ManifestSet manifests = load_manifest_dir(options.manifest_dir);
    // Only the errors are moved out. The entries stay in `manifests`, which has to live until the
    // end because the jobs point into it.
    report.errors = std::move(manifests.errors);
    const std::vector<AssetEntry>& entries = manifests.entries;
    report.entries = entries.size();

    if (!options.committed_dir.empty()) {
        for (const AssetEntry& e : entries) {
            std::error_code ec;
            if (fs::exists(options.committed_dir / e.path, ec)) {
                report.errors.push_back(to_string(e.origin) + ": \"" + e.path +
                                        "\" is also a committed file: " + (options.committed_dir / e.path).string());
            }
        }
    }
    std::string font_id;
    if (needs_font(entries)) {
        std::string error;
        // Opened here only to find a bad font before any work starts; each worker opens its own
        // later.
        if (!LabelFont::open(options.font, error)) report.errors.push_back(error);
        font_id = font_identity(options.font);
    }
    if (!report.ok()) return report;

    std::error_code ec;
    fs::create_directories(options.out_dir, ec);
    if (ec) {
        report.errors.push_back("cannot create " + options.out_dir.string() + ": " + ec.message());
        return report;
    }
    const fs::path index_file = options.out_dir / PackIndex::kFileName;
    std::string warning;
    const PackIndex old_index = PackIndex::load(index_file, warning);
    if (!warning.empty()) report.warnings.push_back(warning);

    // Decide what to write; folders are made here, once, not by racing workers.
    struct Job {
        const AssetEntry* entry;
        std::uint64_t stamp;
        // Set by the one worker that took the job and read only after the join, so it needs no
        // lock.
        bool done = false;
    };
    std::vector<Job> jobs;
    PackIndex new_index;
    const std::string tool = tool_identity();
    for (const AssetEntry& e : entries) {
        const std::uint64_t stamp = entry_stamp(e, tool, font_id);
        const fs::path file = options.out_dir / e.path;
        // A matching stamp is not enough: an output file that has been deleted is made again.
        if (!options.force && old_index.stamp(e.path) == stamp && fs::is_regular_file(file, ec)) {
            new_index.set(e.path, stamp);
            ++report.up_to_date;
            continue;
        }
        // An error is not looked at here; writing the file then fails and the worker reports it
        // with the entry's place.
        fs::create_directories(file.parent_path(), ec);
        jobs.push_back({&e, stamp});
    }
    // Largest first, so no thread is left with a big picture at the end.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const Job& a, const Job& b) { return cost_of(*a.entry) > cost_of(*b.entry); });

    std::atomic<size_t> next{0};
    std::mutex errors_mutex;
    auto work = [&] {
        Producer producer(options.font);
        // The atomic increment hands each index to exactly one worker, and a worker stops once the
        // indices run past the end.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            const AssetEntry& e = *jobs[i].entry;
            std::string error;
            if (producer.produce(e, options.out_dir / e.path, error)) {
                jobs[i].done = true;
            } else {
                std::lock_guard lock(errors_mutex);
                report.errors.push_back(to_string(e.origin) + ": \"" + e.path + "\": " + error);
            }
        }
    };
    // hardware_concurrency() may return 0 when the number is not known.
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::min<size_t>(options.jobs != 0 ? options.jobs : hardware, jobs.size());
    std::vector<std::jthread> pool;
    // Starts at 1 because the calling thread works too: four threads are three in the pool and
    // this one.
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    if (!jobs.empty()) work();
    pool.clear();  // joins

    // A failed job gets no stamp in the new index, so the next run tries it again.
    for (const Job& job : jobs) {
        if (!job.done) continue;
        new_index.set(job.entry->path, job.stamp);
        ++report.written;
    }
    // Workers finish in no fixed order; sorting makes the report repeatable.
    std::sort(report.errors.begin(), report.errors.end());

    std::set<std::string> current;
    for (const AssetEntry& e : entries) current.insert(e.path);
    // Only paths from the old index are candidates, so files this tool did not record are left
    // alone. An entry that failed in this run is still declared and keeps its previous file.
    for (const auto& [path, stamp] : old_index.stamps()) {
        if (current.count(path) != 0) continue;
        if (!options.committed_dir.empty() && fs::exists(options.committed_dir / path, ec)) continue;
        if (fs::remove(options.out_dir / path, ec)) ++report.removed;
    }

    std::string error;
    // Saved after the workers are done, so the index lists no file that was not written. An
    // unchanged index is not rewritten.
    if (new_index.stamps() != old_index.stamps() && !new_index.save(index_file, error)) {
        report.errors.push_back(error);
    }
    return report;
}

}  // namespace vc::assetgen
