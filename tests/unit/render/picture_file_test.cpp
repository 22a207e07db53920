#include "platform/render/picture_file.h"

#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace sw::render {
namespace {

namespace fs = std::filesystem;

class PictureFileTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time in separate
        // processes from sharing a folder.
        dir_ = fs::temp_directory_path() /
               ("sw-picture-file-test-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    // Runs even when an ASSERT has left the test body early, so the folder does not stay behind.
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

struct Rgba {
    std::uint8_t r, g, b, a;
    // Compares alpha as well, so a reader that gets the colours right but loses the transparency
    // still fails.
    bool operator==(const Rgba&) const = default;
};
// Reads the four bytes in memory order, so it holds only for surfaces laid out as R, G, B, A
// bytes. Rows are stepped by pitch, in bytes, because SDL may pad them beyond w * 4. Nothing
// checks x and y, so callers assert the size first or know it.
Rgba At(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// What libpng needs to write a PNG of w x h pixels in the given layout.
png_image Describe(png_uint_32 w, png_uint_32 h, png_uint_32 format) {
    // Zeroing matters: libpng expects its opaque pointer to be null at the start, and the flags
    // and palette size to be 0 unless set.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = format;
    return image;
}

// Two pixels, written by libpng in each of the layouts a PNG may have, and the RGBA they read as.
struct Layout {
    const char* name;
    png_uint_32 format;
    std::vector<std::uint8_t> bytes;  // the two pixels in that layout
    Rgba first, second;
};

TEST_F(PictureFileTest, EveryPngLayoutReadsAsRgba) {
    // Grey 0x20 must spread to all three channels, and layouts without alpha must read as 255. The
    // second grey and alpha pixel keeps its 0x90 under alpha 0, so colours may not be multiplied
    // by alpha or dropped.
    const Layout layouts[] = {
        {"grey", PNG_FORMAT_GRAY, {0x20, 0xe0}, {0x20, 0x20, 0x20, 255}, {0xe0, 0xe0, 0xe0, 255}},
        {"grey and alpha",
         PNG_FORMAT_GA,
         {0x40, 0xff, 0x90, 0x00},
         {0x40, 0x40, 0x40, 255},
         {0x90, 0x90, 0x90, 0}},
        {"colour",
         PNG_FORMAT_RGB,
         {0x10, 0x80, 0xf0, 0xff, 0x00, 0x00},
         {0x10, 0x80, 0xf0, 255},
         {0xff, 0x00, 0x00, 255}},
        {"colour and alpha",
         PNG_FORMAT_RGBA,
         {0x10, 0x20, 0x30, 0x80, 0xa0, 0xb0, 0xc0, 0xff},
         {0x10, 0x20, 0x30, 0x80},
         {0xa0, 0xb0, 0xc0, 0xff}},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        png_image image = Describe(2, 1, l.format);
        const std::string path = Path("two.png");
        // The first 0 turns off conversion to 8 bits, the second means rows without padding, and
        // null means no palette.
        ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, l.bytes.data(), 0, nullptr));
        SurfacePtr s = ReadPicture(path);
        ASSERT_NE(s, nullptr) << SDL_GetError();
        ASSERT_EQ(s->w, 2);
        ASSERT_EQ(s->h, 1);
        EXPECT_EQ(At(s.get(), 0, 0), l.first);
        EXPECT_EQ(At(s.get(), 1, 0), l.second);
    }
}

TEST_F(PictureFileTest, APaletteReadsAsItsColours) {
    png_image image = Describe(3, 1, PNG_FORMAT_RGB_COLORMAP);
    image.colormap_entries = 2;
    const std::uint8_t colours[] = {0x00, 0x40, 0x80, 0xff, 0xc0, 0x00};
    // Index 1 picks the second triple of colours, so the first pixel must be ff c0 00; starting
    // with 1 shows up a reader that returns indices or ignores their order.
    const std::uint8_t indices[] = {1, 0, 1};
    const std::string path = Path("palette.png");
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, indices, 0, colours));
    SurfacePtr s = ReadPicture(path);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    // The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(At(s.get(), 0, 0), (Rgba{0xff, 0xc0, 0x00, 255}));
    EXPECT_EQ(At(s.get(), 1, 0), (Rgba{0x00, 0x40, 0x80, 255}));
}

TEST_F(PictureFileTest, AWrittenFrameReadsBackOpaque) {
    // This format has no alpha channel, so the 255 expected below has to come from writing or
    // reading, not from the frame.
    SurfacePtr frame(SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGB888));
    ASSERT_NE(frame, nullptr);
    SDL_FillRect(frame.get(), nullptr, SDL_MapRGB(frame->format, 0x12, 0x34, 0x56));
    // The last pixel of the last row: a mix-up of rows, columns or pitch would move it.
    SDL_Rect corner{2, 1, 1, 1};
    SDL_FillRect(frame.get(), &corner, SDL_MapRGB(frame->format, 0xfe, 0x01, 0x80));
    const std::string path = Path("frame.png");
    ASSERT_TRUE(WritePng(frame.get(), path)) << SDL_GetError();
    SurfacePtr back = ReadPicture(path);
    ASSERT_NE(back, nullptr) << SDL_GetError();
    ASSERT_EQ(back->w, 3);
    ASSERT_EQ(back->h, 2);
    EXPECT_EQ(At(back.get(), 0, 0), (Rgba{0x12, 0x34, 0x56, 255}));
    EXPECT_EQ(At(back.get(), 2, 1), (Rgba{0xfe, 0x01, 0x80, 255}));
}

TEST_F(PictureFileTest, AnIconKeepsItsTransparency) {
    SurfacePtr icon(SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_NE(icon, nullptr);
    SDL_FillRect(icon.get(), nullptr, SDL_MapRGBA(icon->format, 0x7f, 0xd3, 0xe6, 0x80));
    SDL_Rect clear{1, 0, 1, 1};
    SDL_FillRect(icon.get(), &clear, SDL_MapRGBA(icon->format, 0, 0, 0, 0));
    const std::string path = Path("icon.png");
    ASSERT_TRUE(WritePngWithAlpha(icon.get(), path)) << SDL_GetError();
    SurfacePtr back = ReadPicture(path);
    ASSERT_NE(back, nullptr) << SDL_GetError();
    EXPECT_EQ(At(back.get(), 0, 0), (Rgba{0x7f, 0xd3, 0xe6, 0x80}));
    EXPECT_EQ(At(back.get(), 1, 0).a, 0);
}

TEST_F(PictureFileTest, WhatIsNoPictureGivesNothingAndSaysWhy) {
    // A real PNG cut short, a text, and no file at all.
    png_image image = Describe(64, 64, PNG_FORMAT_RGB);
    std::vector<std::uint8_t> noise(64 * 64 * 3);
    // The product is cut to its low byte: 0, 239, 222 and so on.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 7919);
    const std::string whole = Path("whole.png");
    ASSERT_TRUE(png_image_write_to_file(&image, whole.c_str(), 0, noise.data(), 0, nullptr));
    std::ifstream in(whole, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The unnamed stream closes at the end of the statement, so the bytes are on disk before
    // ReadPicture opens the file.
    std::ofstream(Path("cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(Path("text.png"), std::ios::binary) << "not a picture at all";

    for (const char* name : {"cut.png", "text.png", "missing.png"}) {
        SCOPED_TRACE(name);
        // Otherwise a message left by the previous name would satisfy the check below.
        SDL_ClearError();
        EXPECT_EQ(ReadPicture(Path(name)), nullptr);
        EXPECT_STRNE(SDL_GetError(), "");
    }
}

bool WriteRows(png_structp png, png_infop info, std::FILE* f, int w, int h, bool interlaced,
               png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// w x h pixels of pixel(x, y), interlaced or not.
bool WriteRgba(const std::string& path, int w, int h, bool interlaced,
               const std::function<Rgba(int, int)>& pixel) {
    std::vector<std::uint8_t> all(std::size_t(w) * h * 4);
    std::vector<png_bytep> rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        rows[std::size_t(y)] = all.data() + std::size_t(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            const Rgba p = pixel(x, y);
            std::memcpy(rows[std::size_t(y)] + x * 4, &p, 4);
        }
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool ok = WriteRows(png, info, f, w, h, interlaced, rows.data());
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 && ok;
}

// A PNG drawn smaller than its own size is decoded at the size asked, each pixel the mean of what
// it covers (clear pixels lending no colour), whether or not the file is interlaced; asked for
// more, or for nothing, it comes at its own size.
TEST_F(PictureFileTest, APngIsDecodedNoLargerThanAsked) {
    // Left half red, right half blue; the bottom-left quarter a checker of opaque green and
    // clear black.
    auto pixel = [](int x, int y) -> Rgba {
        if (x < 150 && y >= 100) return (x + y) % 2 ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 0, 0};
        return x < 150 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
    };
    struct Case {
        bool interlaced;
        int askW, askH, w, h;
    } cases[] = {
        {false, 30, 20, 30, 20}, {true, 30, 20, 30, 20},     {false, 7, 3, 7, 3},
        {false, 600, 400, 300, 200}, {false, 0, 0, 300, 200}, {true, 300, 200, 300, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.interlaced ? "interlaced " : "") << c.askW << "x"
                                        << c.askH);
        const std::string path = Path("halves.png");
        ASSERT_TRUE(WriteRgba(path, 300, 200, c.interlaced, pixel));
        SurfacePtr s = ReadPicture(path, c.askW, c.askH);
        ASSERT_NE(s, nullptr) << SDL_GetError();
        ASSERT_EQ(s->w, c.w);
        ASSERT_EQ(s->h, c.h);
        EXPECT_EQ(At(s.get(), 0, 0), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(At(s.get(), c.w - 1, 0), (Rgba{0, 0, 255, 255}));
        EXPECT_EQ(At(s.get(), c.w - 1, c.h - 1), (Rgba{0, 0, 255, 255}));
        // The checker: all green where it shows, half of it there.
        const Rgba checker = At(s.get(), 0, c.h - 1);
        EXPECT_EQ(checker.g, 255);
        EXPECT_EQ(checker.r + checker.b, 0);
        if (c.w < 300) {
            EXPECT_NEAR(checker.a, 128, 2);
        }
    }
}

// A PNG whose decoded size passes the budget is refused before anything is decoded, with an error
// naming the file.
TEST_F(PictureFileTest, APngTooLargeDecodedIsRefusedByName) {
    png_image image = Describe(4100, 4100, PNG_FORMAT_RGB_COLORMAP);  // 64.1 MB as RGBA
    image.colormap_entries = 2;
    const std::uint8_t colours[] = {0, 0, 0, 255, 255, 255};
    std::vector<std::uint8_t> indices(4100u * 4100, 1);
    const std::string path = Path("huge.png");
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, indices.data(), 0, colours));
    for (int ask : {0, 200}) {
        SDL_ClearError();
        EXPECT_EQ(ReadPicture(path, ask, ask), nullptr) << ask;
        EXPECT_NE(std::string(SDL_GetError()).find(path), std::string::npos) << SDL_GetError();
        EXPECT_NE(std::string(SDL_GetError()).find("MB"), std::string::npos) << SDL_GetError();
    }
}

TEST_F(PictureFileTest, AnSvgIsRasterisedAtTheSizeAskedOrItsOwn) {
    const std::string path = Path("box.svg");
    std::ofstream(path) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="10">)"
                           R"(<rect width="30" height="10" fill="#00ff00"/></svg>)";
    SurfacePtr own = ReadPicture(path);
    ASSERT_NE(own, nullptr) << SDL_GetError();
    EXPECT_EQ(own->w, 30);
    EXPECT_EQ(own->h, 10);
    // Three times the file's own 30 x 10, so the shape is kept; the centre is probed, well away
    // from any softened edge.
    SurfacePtr big = ReadPicture(path, 90, 30);
    ASSERT_NE(big, nullptr) << SDL_GetError();
    EXPECT_EQ(big->w, 90);
    EXPECT_EQ(big->h, 30);
    EXPECT_EQ(At(big.get(), 45, 15), (Rgba{0, 255, 0, 255}));
}

TEST_F(PictureFileTest, AFrameThatCannotBeWrittenSaysWhy) {
    SurfacePtr frame(SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGB888));
    ASSERT_NE(frame, nullptr);
    SDL_ClearError();
    // SetUp makes only the test's folder, not this one inside it, so the file cannot be opened.
    EXPECT_FALSE(WritePng(frame.get(), Path("no-such-folder/frame.png")));
    EXPECT_STRNE(SDL_GetError(), "");
}

}  // namespace
}  // namespace sw::render

namespace sw::render {
namespace {

// An SVG made a band at a time is the picture made whole: the same size and, band seams
// included, the same pixels to within a step of antialiasing. A root element of another form
// is made whole by the first band. A file that is no picture fails as ReadPicture does.
TEST_F(PictureFileTest, AnSvgMadeInBandsIsThePictureMadeWhole) {
    const char* body =
        R"(<circle cx="50" cy="30" r="25" fill="#d04020"/><path d="M5,55 L95,5 L95,12 Z" )"
        R"(fill="#2060c0" fill-opacity="0.6"/><rect x="10" y="2" width="30" height="56" )"
        R"(fill="none" stroke="#103010" stroke-width="3"/></svg>)";
    struct Case {
        const char* name;
        std::string root;
        int w, h;
        long bandPixels;
    };
    const std::string plain =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="60" viewBox="0 0 100 60">)";
    const Case cases[] = {
        {"own size, bands of 7 rows", plain, 100, 60, 700},
        {"larger, bands of 1 row", plain, 333, 200, 1},
        {"out of shape: the smaller scale", plain, 400, 90, 4000},
        {"one band", plain, 100, 60, 1 << 20},
        {"no viewBox: whole", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="60">)",
         250, 150, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("p.svg");
        std::ofstream(path) << c.root << body;
        SurfacePtr whole = ReadPicture(path, c.w, c.h);
        ASSERT_NE(whole, nullptr);
        SvgBands bands(path, c.w, c.h);
        int made = 0;
        while (!bands.Done() && made < 1000) {
            ASSERT_TRUE(bands.Next(c.bandPixels));
            ++made;
        }
        SurfacePtr banded = bands.Take();
        ASSERT_NE(banded, nullptr);
        ASSERT_EQ(banded->w, whole->w);
        ASSERT_EQ(banded->h, whole->h);
        // Compared as drawn: colour weighted by cover (a clear pixel's colour is only the
        // bleed nanosvg gives it from its neighbours, which stop at a band's edge). Edges are
        // flattened from where they lie in the band, so their cover may differ by a little.
        int worst = 0, off = 0;
        for (int y = 0; y < whole->h; ++y)
            for (int x = 0; x < whole->w; ++x) {
                const Rgba a = At(whole.get(), x, y), b = At(banded.get(), x, y);
                int d = std::abs(int(a.a) - int(b.a));
                for (auto [p, q] : {std::pair{a.r, b.r}, {a.g, b.g}, {a.b, b.b}})
                    d = std::max(d, std::abs(int(p) * a.a - int(q) * b.a) / 255);
                worst = std::max(worst, d);
                off += d > 2;
            }
        EXPECT_LE(worst, 48);
        EXPECT_LE(off, whole->w * whole->h / 50) << "pixels that differ";
        if (c.bandPixels == 1 && c.root == plain) {
            EXPECT_EQ(made, whole->h);
        }
    }
    std::ofstream(Path("no.svg")) << "not a picture";
    SvgBands none(Path("no.svg"), 50, 50);
    EXPECT_FALSE(none.Next(100));
    EXPECT_TRUE(none.Done());
    EXPECT_EQ(none.Take(), nullptr);
}

}  // namespace
}  // namespace sw::render
