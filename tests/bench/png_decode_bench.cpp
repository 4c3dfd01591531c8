// Decoding the asset pack's pictures, all of them from memory, one thread:
// the texture loader's decoder against what it could be built on (libpng,
// libspng), and the inflate step alone (zlib, as both use, and libdeflate,
// as the loader's quick path uses).
// Pin it to one core: taskset -c N bench_png_decode
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <png.h>
#include <spng.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/png_decode.h"

namespace {

// Finds the .png files below VC_PACK_DIR, keeps them in memory and times five ways of decoding or
// inflating them. pack() builds the shared list on its first call and returns that same list
// afterwards. The decode benchmarks read the whole file bytes, while the inflate benchmarks read
// the joined stream and need the expected output size. One iteration goes through the whole list,
// and each benchmark ends in setBytes(), so all rates rest on the same byte count.
struct PackPicture {
    std::string bytes;
    std::string zlibStream;  // the IDAT chunks joined
    // Size of the inflated stream, before the row filters are undone: a 100 x 50 picture gives
    // (100 * 4 + 1) * 50 = 20050 bytes.
    std::size_t filteredSize = 0;
};

// PNG stores its integers high byte first. The cast through uint8_t matters where char is signed:
// without it a byte of 0xFF would widen to 0xFFFFFFFF and spoil the higher bytes. The caller makes
// sure that four bytes exist at `at`.
std::uint32_t be32(const std::string& s, std::size_t at) {
    const auto b = [&](std::size_t i) { return std::uint32_t(std::uint8_t(s[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

const std::vector<PackPicture>& pack() {
    static const std::vector<PackPicture> pictures = [] {
        std::vector<PackPicture> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(VC_PACK_DIR)) {
            if (e.path().extension() != ".png") continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            PackPicture p;
            p.bytes = s.str();
            // The pack's pictures are 8-bit RGBA: a filter byte and 4 bytes a pixel a row.
            p.filteredSize = std::size_t(be32(p.bytes, 16) * 4 + 1) * be32(p.bytes, 20);
            // Chunks start after the 8-byte signature. Each has 4 bytes of length, 4 of type, the
            // data and a 4-byte CRC, hence the step of 12 + length: the 13-byte IHDR at 8 leads to
            // the next chunk at 33.
            for (std::size_t at = 8; at + 8 <= p.bytes.size();) {
                const std::uint32_t length = be32(p.bytes, at);
                // One zlib stream may be split over several IDAT chunks at arbitrary points, so
                // the pieces must be joined in file order before they can be inflated.
                if (p.bytes.compare(at + 4, 4, "IDAT") == 0) p.zlibStream += p.bytes.substr(at + 8, length);
                at += 12 + length;
            }
            out.push_back(std::move(p));
        }
        return out;
    }();
    return pictures;
}

void setBytes(benchmark::State& state) {
    std::size_t bytes = 0;
    for (const PackPicture& p : pack()) bytes += p.bytes.size();
    // Counts the compressed file sizes, not the decoded output, for the inflate benchmarks too.
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
    state.counters["pictures"] = double(pack().size());
}

// What the texture loader does: the quick path for 8-bit RGB(A), then premultiplied.
void BM_PackDecodeLoader(benchmark::State& state) {
    for (auto _ : state)
        for (const PackPicture& p : pack()) {
            stage::DecodedPicture out;
            std::string why;
            if (!stage::decodePngBytes(p.bytes.data(), p.bytes.size(), "bench", out, why))
                state.SkipWithError(why.c_str());
            benchmark::DoNotOptimize(out.rgba.data());
        }
    setBytes(state);
}
BENCHMARK(BM_PackDecodeLoader)->Unit(benchmark::kMillisecond);

void BM_PackDecodeLibpng(benchmark::State& state) {
    std::vector<std::uint8_t> rgba;
    for (auto _ : state)
        for (const PackPicture& p : pack()) {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            png_image_begin_read_from_memory(&image, p.bytes.data(), p.bytes.size());
            // Must come after the begin call, which fills in the file's own format, and before
            // PNG_IMAGE_SIZE, which depends on the format chosen here.
            image.format = PNG_FORMAT_RGBA;
            rgba.resize(PNG_IMAGE_SIZE(image));
            if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) state.SkipWithError("libpng failed");
            benchmark::DoNotOptimize(rgba.data());
        }
    setBytes(state);
}
BENCHMARK(BM_PackDecodeLibpng)->Unit(benchmark::kMillisecond);

void BM_PackDecodeLibspng(benchmark::State& state) {
    std::vector<std::uint8_t> rgba;
    for (auto _ : state)
        for (const PackPicture& p : pack()) {
            // A context decodes a single picture, so its creation and release are part of the
            // measured cost.
            spng_ctx* ctx = spng_ctx_new(0);
            spng_set_png_buffer(ctx, p.bytes.data(), p.bytes.size());
            std::size_t size = 0;
            spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
            rgba.resize(size);
            if (spng_decode_image(ctx, rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0)
                state.SkipWithError("libspng failed");
            spng_ctx_free(ctx);
            benchmark::DoNotOptimize(rgba.data());
        }
    setBytes(state);
}
BENCHMARK(BM_PackDecodeLibspng)->Unit(benchmark::kMillisecond);

void BM_PackInflateZlib(benchmark::State& state) {
    std::vector<std::uint8_t> out;
    for (auto _ : state)
        for (const PackPicture& p : pack()) {
            out.resize(p.filteredSize);
            // In and out: the room available going in, the bytes written coming back, so it is set
            // anew for each picture.
            uLongf size = uLongf(out.size());
            if (uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(p.zlibStream.data()),
                           uLong(p.zlibStream.size())) != Z_OK)
                state.SkipWithError("zlib failed");
            benchmark::DoNotOptimize(out.data());
        }
    setBytes(state);
}
BENCHMARK(BM_PackInflateZlib)->Unit(benchmark::kMillisecond);

void BM_PackInflateLibdeflate(benchmark::State& state) {
    std::vector<std::uint8_t> out;
    // Allocated once outside the timed loop and reused for all pictures.
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    for (auto _ : state)
        for (const PackPicture& p : pack()) {
            out.resize(p.filteredSize);
            // With a null pointer for the actual size, libdeflate succeeds only if the output
            // fills the buffer exactly, so filteredSize has to be right to the byte.
            if (libdeflate_zlib_decompress(d, p.zlibStream.data(), p.zlibStream.size(), out.data(), out.size(),
                                           nullptr) != LIBDEFLATE_SUCCESS)
                state.SkipWithError("libdeflate failed");
            benchmark::DoNotOptimize(out.data());
        }
    libdeflate_free_decompressor(d);
    setBytes(state);
}
BENCHMARK(BM_PackInflateLibdeflate)->Unit(benchmark::kMillisecond);

}  // namespace
