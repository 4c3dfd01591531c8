// PNG decoding into premultiplied RGBA8, and the texture cache.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/log_lines.h"
#include "engine/temp_folder.h"
#include "stage/core/ref.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"
#include "stage/render/texture.h"
#include "stage/render/texture_cache.h"

using stage::AutoreleasePool;
using stage::Log;
using stage::Texture2D;
using stage::TextureCache;
using Bytes = std::vector<std::uint8_t>;

namespace {

// What the test writes: rows packed as the colour type and bit depth say.
struct PngPicture {
    // The tests fill this struct by position, as in {2, 1, PNG_COLOR_TYPE_RGB, 8, rows}, so the
    // order of the fields matters. Those left out keep their defaults.
    int width = 0, height = 0;
    int colorType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    // Holds the same number of bytes for each row, since writePng finds the row length by dividing
    // by the height.
    Bytes rows;
    std::vector<png_color> palette = {};
    // May be shorter than the palette: colours without an entry are opaque.
    Bytes paletteAlpha = {};
    png_color_16 keyColor = {};  // the transparent colour of an RGB picture
    bool useKeyColor = false;
    bool interlaced = false;
    int filters = PNG_ALL_FILTERS;  // the row filters the writer may choose from
    std::size_t dataChunk = 0;      // the size of its data chunks; 0 = libpng's
};

void writePng(const std::string& path, const PngPicture& pic) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so the cleanup for a failed write is
    // here and no call below checks a result.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        FAIL() << "libpng could not write the test picture";
    }
    png_init_io(png, f);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, pic.filters);
    // A small buffer makes libpng split the compressed data into many IDAT chunks, which a reader
    // has to join again.
    if (pic.dataChunk) png_set_compression_buffer_size(png, pic.dataChunk);
    png_set_IHDR(png, info, png_uint_32(pic.width), png_uint_32(pic.height), pic.bitDepth, pic.colorType,
                 pic.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!pic.palette.empty()) png_set_PLTE(png, info, pic.palette.data(), int(pic.palette.size()));
    if (!pic.paletteAlpha.empty())
        png_set_tRNS(png, info, pic.paletteAlpha.data(), int(pic.paletteAlpha.size()), nullptr);
    if (pic.useKeyColor) png_set_tRNS(png, info, nullptr, 0, &pic.keyColor);
    // Writes the header chunks, so size, palette and transparency must all be set by now; the rows
    // come after it.
    png_write_info(png, info);
    // For example, the 16-bit RGBA case has 16 bytes in one row, while the 1-bit gray case packs
    // three pixels into a single byte.
    std::size_t stride = pic.rows.size() / std::size_t(pic.height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < pic.height; ++y)
        rows.push_back(const_cast<png_bytep>(pic.rows.data()) + stride * std::size_t(y));
    // Given the whole picture at once, libpng makes the Adam7 passes itself when interlacing is
    // on.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// Gives each test an empty resource folder and a clear log, with FileUtils made anew so that a
// search path added by one test does not reach the next.
class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        Log::clear();
        stage::FileUtils::destroyInstance();
        stage::FileUtils::getInstance()->setResourceRoot(dir.path());
    }
    void TearDown() override {
        // Textures made by the tests sit in the autorelease pool; draining it here frees them
        // before the next test starts.
        AutoreleasePool::drain();
        stage::FileUtils::destroyInstance();
        Log::setQuiet(false);
    }
    vc_test::TempFolder dir;
};

TEST_F(TextureTest, EveryKindOfPngBecomesPremultipliedRgba) {
    struct Case {
        const char* name;
        PngPicture pic;
        // Colour is scaled by alpha and rounded: 200, 100, 50 at alpha 51 become 40, 20, 10, and
        // gray 100 at alpha 128 becomes 50. Alpha 0 clears the colour. Packed pixels come from the
        // high bits first, so the 4-bit byte 0x10 means palette entry 1 and then entry 0.
        Bytes expected;  // premultiplied RGBA, rows top first
    } cases[] = {
        {"rgba",
         {2, 2, PNG_COLOR_TYPE_RGBA, 8, {255, 0, 0, 255, 0, 255, 0, 128, 10, 20, 30, 0, 200, 100, 50, 51}},
         {255, 0, 0, 255, 0, 128, 0, 128, 0, 0, 0, 0, 40, 20, 10, 51}},
        {"rgb", {2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 250, 251, 252}}, {1, 2, 3, 255, 250, 251, 252, 255}},
        {"gray", {2, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 200}}, {0, 0, 0, 255, 200, 200, 200, 255}},
        {"gray+alpha", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {100, 128}}, {50, 50, 50, 128}},
        {"gray 1 bit",
         {3, 1, PNG_COLOR_TYPE_GRAY, 1, {0b10100000}},
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"palette+alpha",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, {{255, 0, 0}, {0, 0, 255}}, {128}},
         {128, 0, 0, 128, 0, 0, 255, 255}},
        {"palette 4 bit",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x10}, {{9, 8, 7}, {1, 2, 3}}},
         {1, 2, 3, 255, 9, 8, 7, 255}},
        {"rgba 16 bit",
         {2,
          1,
          PNG_COLOR_TYPE_RGBA,
          16,
          {0xff, 0xff, 0, 0, 0x80, 0x80, 0xff, 0xff, 0, 0, 0xff, 0xff, 0, 0, 0x80, 0x80}},
         {255, 0, 128, 255, 0, 128, 0, 128}},
        {"rgb with a key colour",
         {2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}, {}, {}, {0, 1, 2, 3, 0}, true},
         {0, 0, 0, 0, 4, 5, 6, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / (std::string(c.name) + ".png");
        writePng(path, c.pic);
        Texture2D* t = Texture2D::createFromPngFile(path);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getPixelsWide(), c.pic.width);
        EXPECT_EQ(t->getPixelsHigh(), c.pic.height);
        EXPECT_EQ(t->getPixels(), c.expected);
        EXPECT_EQ(t->getPath(), path);
    }
    // Reading a valid picture of whatever kind logs nothing.
    EXPECT_EQ(Log::lines().size(), 0u);
}

TEST_F(TextureTest, InterlacedPicturesComeOutInPlace) {
    // Neither 9 nor 7 is a multiple of Adam7's 8-pixel tile, so some passes end in partial tiles.
    PngPicture pic{9, 7, PNG_COLOR_TYPE_RGB, 8, {}};
    Bytes expected;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            // The first two channels name the column and row, at most 160 and 180, so no two
            // texels are alike and a misplaced one shows.
            Bytes px{std::uint8_t(x * 20), std::uint8_t(y * 30), std::uint8_t(x + y)};
            pic.rows.insert(pic.rows.end(), px.begin(), px.end());
            expected.insert(expected.end(), px.begin(), px.end());
            expected.push_back(255);
        }
    pic.interlaced = true;
    writePng(dir / "interlaced.png", pic);
    Texture2D* t = Texture2D::createFromPngFile(dir / "interlaced.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixels(), expected);
}

// A PNG file of 8-bit `colorType` rows whose compressed data is `filtered`
// (a filter byte and the row's bytes, row after row), every checksum right.
std::string pngOfRows(int width, int height, int colorType, const Bytes& filtered) {
    // PNG stores its numbers with the most significant byte first, whatever the machine's own
    // order.
    auto be32 = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    auto chunk = [&](const char* type, const std::string& data) {
        // The checksum covers the type and the data, but the length field counts the data alone.
        const std::string body = type + data;
        return be32(std::uint32_t(data.size())) + body +
               be32(std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    // compress needs room for the worst case and then sets size to what it used, to which the
    // buffer is cut afterwards.
    uLongf size = compressBound(uLong(filtered.size()));
    std::string z(size, '\0');
    compress(reinterpret_cast<Bytef*>(z.data()), &size, filtered.data(), uLong(filtered.size()));
    z.resize(size);
    // Thirteen bytes: width, height, bit depth 8, the colour type, then zeros for compression,
    // filter method and no interlacing.
    const std::string ihdr =
        be32(std::uint32_t(width)) + be32(std::uint32_t(height)) + std::string{char(8), char(colorType), 0, 0, 0};
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", ihdr) + chunk("IDAT", z) + chunk("IEND", "");
}

// 8-bit RGB and RGBA pictures take a quick path of their own: every row
// filter, data over many chunks and ancillary chunks come out as libpng's do.
TEST_F(TextureTest, TruecolourPicturesComeOutTheSameWithEveryFilter) {
    struct Filter {
        const char* name;
        int filters;
    } filters[] = {{"none", PNG_FILTER_NONE},   {"sub", PNG_FILTER_SUB},     {"up", PNG_FILTER_UP},
                   {"average", PNG_FILTER_AVG}, {"paeth", PNG_FILTER_PAETH}, {"any", PNG_ALL_FILTERS}};
    for (const int colorType : {PNG_COLOR_TYPE_RGBA, PNG_COLOR_TYPE_RGB})
        for (const Filter& f : filters) {
            SCOPED_TRACE(std::string(f.name) + (colorType == PNG_COLOR_TYPE_RGB ? " rgb" : " rgba"));
            const int channels = colorType == PNG_COLOR_TYPE_RGB ? 3 : 4;
            PngPicture pic{37, 23, colorType, 8, {}};
            pic.filters = f.filters;
            pic.dataChunk = 64;  // dozens of data chunks
            Bytes expected;
            // A fixed start makes the noise, and so the picture, the same in every run.
            std::uint32_t noise = 12345;
            for (int i = 0; i < pic.width * pic.height; ++i) {
                Bytes px;
                for (int c = 0; c < channels; ++c) {
                    noise = noise * 1103515245u + 12345u;
                    // Smooth in places, noisy in others, so that every filter has work.
                    px.push_back(std::uint8_t(i % 7 < 3 ? i : noise >> 16));
                }
                pic.rows.insert(pic.rows.end(), px.begin(), px.end());
                // The alpha is added after the file's rows have taken their three bytes: it
                // belongs to the decoded texels, not to the RGB file.
                if (channels == 3) px.push_back(255);
                // Adding 127 rounds to the nearest value: 200 at alpha 51 gives 10327 / 255 = 40.
                // At alpha 255 a colour stays as it is, and so does the alpha, which the loop
                // leaves out.
                for (int c = 0; c < 3; ++c) px[c] = std::uint8_t((px[c] * px[3] + 127) / 255);
                expected.insert(expected.end(), px.begin(), px.end());
            }
            writePng(dir / "noisy.png", pic);
            Texture2D* t = Texture2D::createFromPngFile(dir / "noisy.png");
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->getPixels(), expected);
        }
    // An ancillary chunk, even a damaged one, changes nothing.
    const std::string plain = pngOfRows(2, 1, PNG_COLOR_TYPE_RGB, {0, 1, 2, 3, 4, 5, 6});
    // Byte 33 is where the header ends: 8 of signature, then 4 of length, 4 of type, 13 of data
    // and 4 of checksum. The inserted chunk takes 13 bytes: its length, its type, one byte of text
    // and a zero checksum.
    std::string withText = plain.substr(0, 33) + std::string("\0\0\0\1tEXtx\0\0\0\0", 13) + plain.substr(33);
    vc_test::writeFile(dir / "text-chunk.png", withText);
    Texture2D* t = Texture2D::createFromPngFile(dir / "text-chunk.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixels(), (Bytes{1, 2, 3, 255, 4, 5, 6, 255}));
    EXPECT_EQ(Log::lines().size(), 0u);
}

TEST_F(TextureTest, AnUndecodableFileGivesNullAndOneLogLine) {
    PngPicture good{4, 4, PNG_COLOR_TYPE_RGBA, 8, Bytes(64, 77)};
    writePng(dir / "good.png", good);
    const std::string png = vc_test::readFile(dir / "good.png");
    std::string flipped = png;
    // Four bytes of type are skipped, so the third byte of compressed data changes. The length
    // stays right and the chunk is still found.
    flipped[png.find("IDAT") + 6] ^= 0x55;  // inside the compressed data: the CRC no longer matches

    // The cuts stop the reader at different stages: after the 8-byte signature, after the full
    // header at byte 33, and halfway through the file. PNG's row filters are 0 to 4, so the 5 that
    // starts a second row is invalid.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text.png", "this is not a picture"},
        {"empty.png", ""},
        {"signature-only.png", png.substr(0, 8)},
        {"cut.png", png.substr(0, png.size() / 2)},
        {"flipped.png", flipped},
        {"header-only.png", png.substr(0, 33)},
        // Checksums right, the rows wrong: a filter that does not exist, a row short.
        {"bad-filter.png", pngOfRows(1, 2, PNG_COLOR_TYPE_RGBA, {0, 1, 2, 3, 4, 5, 1, 2, 3, 4})},
        {"short.png", pngOfRows(1, 2, PNG_COLOR_TYPE_RGBA, {0, 1, 2, 3, 4})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clear();
        vc_test::writeFile(dir / c.name, c.bytes);
        EXPECT_EQ(Texture2D::createFromPngFile(dir / c.name), nullptr);
        EXPECT_EQ(Log::lines().size(), 1u);
        // The single line must name the file, so that whoever reads the log can find the broken
        // picture.
        EXPECT_EQ(vc_test::countLogLinesWith(c.name), 1u);
    }
    // A file that does not exist is reported in the same way as one that cannot be decoded.
    Log::clear();
    EXPECT_EQ(Texture2D::createFromPngFile(dir / "missing.png"), nullptr);
    EXPECT_EQ(vc_test::countLogLinesWith("missing.png"), 1u);
}

// A texel is clear when all four bytes are zero: one of alpha 0 with colour
// (left by additive drawing) still counts.
TEST_F(TextureTest, EachRowKnowsTheColumnsOutsideWhichEveryTexelIsClear) {
    // The glow texel has colour but alpha 0, so a test of alpha alone would take it for clear.
    const std::uint8_t o[4] = {0, 0, 0, 0}, red[4] = {90, 0, 0, 90}, glow[4] = {30, 0, 0, 0};
    const std::vector<std::vector<const std::uint8_t*>> rows = {
        {o, o, o, o, o}, {o, red, o, red, o}, {red, o, o, o, o}, {o, o, o, o, glow}, {red, red, red, red, red},
    };
    // First and last are inclusive. A clear row gives the width and -1, so a loop from first to
    // last does nothing without a special case.
    const Texture2D::RowExtent want[] = {{5, -1}, {1, 3}, {0, 0}, {4, 4}, {0, 4}};
    Bytes px;
    for (const auto& row : rows)
        for (const std::uint8_t* texel : row) px.insert(px.end(), texel, texel + 4);
    // Passed as already premultiplied: converting from straight alpha would multiply the glow
    // texel by 0 and make it clear.
    Texture2D* t = Texture2D::createWithPixels(5, 5, px, true);
    ASSERT_NE(t, nullptr);
    for (int y = 0; y < 5; ++y) {
        EXPECT_EQ(t->rowExtent(y).first, want[y].first) << "row " << y;
        EXPECT_EQ(t->rowExtent(y).last, want[y].last) << "row " << y;
    }
}

TEST_F(TextureTest, PixelsGivenStraightArePremultipliedAndBadSizesRefused) {
    Texture2D* t = Texture2D::createWithPixels(2, 1, {200, 100, 50, 51, 9, 9, 9, 255}, false);
    ASSERT_NE(t, nullptr);
    // 200 at alpha 51 becomes 40, while the opaque second texel is unchanged.
    EXPECT_EQ(t->getPixels(), (Bytes{40, 20, 10, 51, 9, 9, 9, 255}));
    EXPECT_EQ(t->getContentSize().width, 2.0f);
    t = Texture2D::createWithPixels(1, 1, {200, 100, 50, 51}, true);
    ASSERT_NE(t, nullptr);
    // With the flag set the bytes are kept as given, even where a colour exceeds its alpha.
    EXPECT_EQ(t->getPixels(), (Bytes{200, 100, 50, 51}));
    // Two by two texels need 16 bytes, not 12. The next two calls have a zero and a negative size.
    EXPECT_EQ(Texture2D::createWithPixels(2, 2, Bytes(12), true), nullptr);
    EXPECT_EQ(Texture2D::createWithPixels(0, 0, {}, true), nullptr);
    EXPECT_EQ(Texture2D::createWithPixels(-1, 2, Bytes(8), true), nullptr);
    // One line for each of the three refusals and none for the two textures made before them.
    EXPECT_EQ(Log::lines().size(), 3u);
}

// Adds a cache and three one-texel pictures. One of them lies in a subfolder that is also a search
// path, so it can be asked for by its bare name.
class TextureCacheTest : public TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        for (const char* name : {"a.png", "b.png", "misc/c.png"})
            writePng(dir / name, {1, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 255}});
        stage::FileUtils::getInstance()->addSearchPath("misc");
    }
    void TearDown() override {
        // The cache lets go of its textures before the base class drains the pool, so that both
        // holders are gone before the next test.
        cache.removeAllTextures();
        TextureTest::TearDown();
    }
    TextureCache cache;
};

TEST_F(TextureCacheTest, APictureIsDecodedOnceAndFoundByNameOrPath) {
    // Looking up a key does not load anything; that takes addImage.
    EXPECT_EQ(cache.getTextureForKey("a.png"), nullptr);
    Texture2D* a = cache.addImage("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.addImage("a.png"), a);
    EXPECT_EQ(cache.addImage("./a.png"), a);  // the same file under another name
    EXPECT_EQ(cache.addImage(dir / "a.png"), a);
    EXPECT_EQ(cache.getTextureForKey("a.png"), a);
    EXPECT_EQ(cache.getTextureForKey(dir / "a.png"), a);
    Texture2D* c = cache.addImage("c.png");  // through the search paths
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getPath(), dir / "misc/c.png");
    // Four ways of asking for a.png left one entry, so entries belong to the file found and not to
    // the name used.
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.getTextureForKey("b.png"), nullptr);  // not loaded
}

TEST_F(TextureCacheTest, MissingOrBrokenPicturesGiveNull) {
    vc_test::writeFile(dir / "broken.png", "no");
    EXPECT_EQ(cache.addImage("nothing.png"), nullptr);
    EXPECT_EQ(cache.addImage("nothing.png"), nullptr);
    // The second request gives null again but stays silent, so a picture asked for in every frame
    // does not fill the log.
    EXPECT_EQ(vc_test::countLogLinesWith("nothing.png"), 1u);
    EXPECT_EQ(cache.addImage("broken.png"), nullptr);
    EXPECT_EQ(vc_test::countLogLinesWith("broken.png"), 1u);
    EXPECT_EQ(cache.size(), 0u);
}

// Preloading decodes on several threads; what addImage then finds must be
// what it would have decoded itself, and bad files stay addImage's to report.
TEST_F(TextureCacheTest, PreloadedPicturesAreTheSameAsLoadedOnesAndBadOnesAreLeftAlone) {
    vc_test::writeFile(dir / "broken.png", "no");
    std::vector<std::string> files;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "many/" + std::to_string(i) + ".png";
        // At most 220, so it fits a byte. The value differs for each file, which reveals pictures
        // swapped between threads.
        const auto v = std::uint8_t(i * 20);
        writePng(dir / name, {2, 1, PNG_COLOR_TYPE_RGBA, 8, {v, 0, 0, 255, 255, v, 255, 128}});
        files.push_back(name);
    }
    // The list also has a name found through the search path, a repeated one, a missing file and a
    // broken one.
    files.insert(files.end(), {"a.png", "c.png", "a.png", "nothing.png", "broken.png"});

    cache.preload(files);
    EXPECT_EQ(cache.size(), 14u);  // twelve, a and c; a once
    EXPECT_EQ(vc_test::countLogLinesWith("nothing.png") + vc_test::countLogLinesWith("broken.png"), 0u);
    // This second cache decodes the same files by itself and supplies the pixels to compare with.
    TextureCache fresh;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "many/" + std::to_string(i) + ".png";
        Texture2D* preloaded = cache.getTextureForKey(name);
        ASSERT_NE(preloaded, nullptr) << name;
        // The same pointer comes back, so addImage uses the preloaded texture and does not decode
        // the file again.
        EXPECT_EQ(cache.addImage(name), preloaded);
        Texture2D* direct = fresh.addImage(name);
        ASSERT_NE(direct, nullptr);
        EXPECT_EQ(preloaded->getPixels(), direct->getPixels()) << name;
        EXPECT_EQ(preloaded->getPath(), direct->getPath());
    }
    // The broken file was passed over in silence by the preload; here addImage tries it and logs
    // its one line.
    EXPECT_EQ(cache.addImage("broken.png"), nullptr);
    EXPECT_EQ(vc_test::countLogLinesWith("broken.png"), 1u);
    fresh.removeAllTextures();
}

TEST_F(TextureCacheTest, UnusedTexturesGoWhileHeldOnesStay) {
    Texture2D* a = cache.addImage("a.png");
    Texture2D* b = cache.addImage("b.png");
    ASSERT_TRUE(a && b);
    // Weak pointers watch the textures without keeping them alive, so they show when each is
    // really destroyed.
    stage::WeakPtr<Texture2D> weakA(a), weakB(b);
    stage::RefPtr<Texture2D> held(b);  // what a sprite does
    cache.removeUnusedTextures();      // the autorelease pool still holds both this frame
    EXPECT_EQ(cache.size(), 2u);

    AutoreleasePool::drain();
    // With the pool empty, only the cache still holds a, so it goes, while b has another owner in
    // held.
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(weakA.expired());
    EXPECT_EQ(cache.getTextureForKey("b.png"), b);

    cache.removeAllTextures();  // the holder keeps its texture alive
    EXPECT_EQ(cache.size(), 0u);
    ASSERT_FALSE(weakB.expired());
    EXPECT_EQ(held->getPixels(), (Bytes{1, 2, 3, 255}));
    // This was the last reference to b, so the texture is destroyed at once.
    held.reset();
    EXPECT_TRUE(weakB.expired());
}

// A PNG file of some 70 bytes whose header claims 16384 x 16384 pixels: the
// header, a little compressed data, the end.
std::string hugeHeaderPng() {
    auto chunk = [](const char* type, const Bytes& data) {
        std::string out;
        // Writes the length, and further down the checksum, with the most significant byte first.
        for (int shift = 24; shift >= 0; shift -= 8) out += char((data.size() >> shift) & 0xff);
        std::string body = std::string(type, 4) + std::string(data.begin(), data.end());
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
        out += body;
        for (int shift = 24; shift >= 0; shift -= 8) out += char((crc >> shift) & 0xff);
        return out;
    };
    // The bytes 0, 0, 0x40, 0 are 0x4000, or 16384, given for both width and height. Decoded at
    // four bytes a pixel this would take 1 GiB.
    const Bytes header = {0, 0, 0x40, 0, 0, 0, 0x40, 0, 8, PNG_COLOR_TYPE_RGBA, 0, 0, 0};
    Bytes zeros(64, 0), packed(128);
    // Holds the buffer's capacity on the way in and the packed length on the way out.
    uLongf packedSize = packed.size();
    compress(packed.data(), &packedSize, zeros.data(), zeros.size());
    packed.resize(packedSize);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", {});
}

// The peak resident memory of this process so far, in bytes.
std::size_t peakResidentBytes() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    std::size_t kib = 0;
    // VmHWM is the high-water mark that Linux keeps for a process. It never falls when memory is
    // freed, so a short-lived large buffer shows too.
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %zu kB", &kib) == 1) break;
    std::fclose(f);
    return kib * 1024;
}

// Runs `body` in a child process (its peak memory starts afresh) and gives
// what it reports; "" when it exits 0 without a word.
template <class Body> std::string inChildProcess(Body body) {
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    const pid_t child = ::fork();
    // The child leaves by _exit, which runs no destructors or exit handlers; otherwise it could
    // remove the temporary folder its parent still uses.
    if (child == 0) {
        ::close(out[0]);
        const std::string report = body();
        if (!report.empty()) (void)!::write(out[1], report.data(), report.size());
        ::_exit(report.empty() ? 0 : 1);
    }
    ::close(out[1]);
    std::string report;
    char buffer[512];
    // Reading ends when no write end is open any more, so the parent closes its own first. The
    // wait comes after the loop, because a child with a report larger than the pipe's buffer would
    // block until someone read it.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) report.append(buffer, std::size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child stopped by a signal may have written nothing, and its empty report would otherwise
    // pass for success.
    if (!WIFEXITED(status)) return "the child died (signal " + std::to_string(WTERMSIG(status)) + ")";
    return report;
}

TEST_F(TextureCacheTest, HeadersClaimingHugePicturesAreRefusedWithinAFewMegabytes) {
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
        names.push_back("huge/" + std::to_string(i) + ".png");
        vc_test::writeFile(dir / names.back(), hugeHeaderPng());
    }
    // Confirms that the file really is tiny, so the memory measured below can only come from
    // believing its header.
    ASSERT_LT(std::filesystem::file_size(dir / names[0]), 80u);
    const std::string report = inChildProcess([&]() -> std::string {
        // Failures are gathered as text, because a gtest failure recorded in the child would not
        // reach the parent's results.
        std::string failures;
        if (Texture2D::createFromPngFile(dir / names[0])) failures += "a texture was made; ";
        if (vc_test::countLogLinesWith("16384 x 16384 pixels, more than") != 1)
            for (const std::string& line : Log::lines()) failures += "no line with the size: " + line + "; ";
        // Covers the preload as well, whose threads could otherwise each reserve memory for one of
        // the four pictures.
        cache.preload(names);
        for (const std::string& name : names)
            if (cache.addImage(name)) failures += name + " was loaded; ";
        const std::size_t peak = peakResidentBytes();
        // 200 shifted by 20 is 200 MiB, far below the 1 GiB that a single one of these pictures
        // would need.
        if (peak >= std::size_t(200) << 20) failures += "peak memory " + std::to_string(peak >> 20) + " MiB";
        return failures;
    });
    EXPECT_EQ(report, "");
}

// What one preload decodes is capped; the pictures past the cap still load,
// one at a time, when they are asked for.
TEST_F(TextureCacheTest, APreloadHoldsAtMostItsBudgetAndLeavesTheRestForLater) {
    std::vector<std::string> names;
    // 2048 x 2048 texels of 4 bytes are 16 MiB decoded, though the file is small because its bytes
    // are all alike.
    writePng(dir / "big.png", {2048, 2048, PNG_COLOR_TYPE_RGBA, 8, Bytes(std::size_t(2048) * 2048 * 4, 200)});
    for (int i = 0; i < 9; ++i) {  // 16 MiB decoded each
        names.push_back("big/" + std::to_string(i) + ".png");
        std::filesystem::create_directories(dir / "big");
        // Copying the encoded file gives nine separate cache entries for the cost of one encoding.
        std::filesystem::copy_file(dir / "big.png", dir / names.back());
    }
    cache.preload(names);
    // Eight pictures of 16 MiB fill the budget exactly; the ninth would bring it to 144 MiB.
    EXPECT_EQ(cache.size(), 8u);  // 128 MiB
    // Eight of these calls find a preloaded texture and one decodes the picture left out, so being
    // over the budget is not a failure.
    for (const std::string& name : names) EXPECT_NE(cache.addImage(name), nullptr) << name;
    EXPECT_EQ(cache.size(), 9u);
}

}  // namespace
