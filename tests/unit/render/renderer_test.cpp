#include "platform/render/renderer.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <fstream>

#include <gtest/gtest.h>
#include <png.h>

#include "platform/core/log.h"
#include "platform/render/picture_file.h"
#include "platform/render/text_cache.h"

namespace sw::render {
namespace {

namespace fs = std::filesystem;

const Pixel kBlack{0, 0, 0, 255};

// A temporary asset folder with a few pictures, and an off-screen renderer.
class RendererTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        root_ = fs::temp_directory_path() / ("sw-render-test-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "art");
        auto write = [](const char* name, const std::string& text) {
            std::ofstream(root_ / "art" / name, std::ios::binary) << text;
        };
        write("white.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                           R"(<rect width="100" height="100" fill="#ffffff"/></svg>)");
        // Soft edges and a transparent hole: every kind of blended pixel.
        write("ring.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
                          R"(<circle cx="32" cy="32" r="26" fill="none" stroke="#e04080" )"
                          R"(stroke-width="10" stroke-opacity="0.7"/></svg>)");
        write("grey.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                          R"(<rect width="100" height="100" fill="#808080"/></svg>)");
        write("black.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                           R"(<rect width="100" height="100" fill="#000000"/></svg>)");
        // A valid PNG header with nothing behind it: the size reads, the decoding fails.
        write("broken.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24));
        // PNGs far larger than the window, and one past what a picture may take decoded.
        auto png = [](const char* name, png_uint_32 w, png_uint_32 h) {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            image.width = w;
            image.height = h;
            image.format = PNG_FORMAT_RGB_COLORMAP;
            image.colormap_entries = 2;
            const std::uint8_t colours[] = {0, 0, 0, 0x40, 0x80, 0xc0};
            std::vector<std::uint8_t> indices(std::size_t(w) * h, 1);
            png_image_write_to_file(&image, (root_ / "art" / name).c_str(), 0, indices.data(), 0,
                                    colours);
        };
        write("backdrop.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="1280" height="720">)"
              R"(<rect width="1280" height="720" fill="#335f44"/>)"
              R"(<circle cx="640" cy="360" r="300" fill="#80a0c0"/></svg>)");
        write("veil.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="1280" height="720">)"
                          R"(<rect width="1280" height="720" fill="#000" fill-opacity="0.5"/>)"
                          R"(</svg>)");
        write("big.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="2500" height="2500">)"
                         R"(<circle cx="1250" cy="1250" r="1200" fill="#40c080"/></svg>)");
        png("large.png", 4000, 2000);
        png("huge.png", 4100, 4100);
        assets::SetRoot(root_.string());
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    void SetUp() override { Make(1280, 720); }
    void Make(int w, int h) {
        renderer_ = Renderer::Create({.offscreen = true, .width = w, .height = h});
        ASSERT_NE(renderer_, nullptr);
    }

    static DrawItem Picture(const char* name, Vec2 centre, Vec2 size) {
        DrawItem d;
        d.picture = LoadSprite(name);
        d.position = centre;
        d.size = size;
        return d;
    }
    static DrawItem Rect(Vec2 centre, Vec2 size, Color c) {
        DrawItem d;
        d.kind = DrawKind::Rect;
        d.position = centre;
        d.size = size;
        d.color = c;
        return d;
    }
    void Frame(std::initializer_list<DrawItem> items) {
        renderer_->BeginFrame();
        for (const auto& d : items) renderer_->Submit(d);
        renderer_->EndFrame();
    }
    // Pixels with any colour inside [x0, x1) x [y0, y1).
    int LitPixels(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (renderer_->ReadPixel(x, y) != kBlack) ++n;
        return n;
    }

    static inline fs::path root_;
    std::unique_ptr<Renderer> renderer_;
};

void ExpectNear(Pixel p, Pixel want) {
    EXPECT_NEAR(p.r, want.r, 3);
    EXPECT_NEAR(p.g, want.g, 3);
    EXPECT_NEAR(p.b, want.b, 3);
}

TEST_F(RendererTest, TintsAPicture) {
    ASSERT_NE(LoadSprite("white"), nullptr);
    DrawItem d = Picture("white", {300, 200}, {100, 100});
    d.color = {1, 0.5f, 0, 1};
    Frame({d});
    ExpectNear(renderer_->ReadPixel(300, 200), {255, 128, 0, 255});
    ExpectNear(renderer_->ReadPixel(260, 160), {255, 128, 0, 255});
    EXPECT_EQ(renderer_->ReadPixel(300, 260), kBlack);
    EXPECT_EQ(renderer_->ReadPixel(240, 200), kBlack);
}

TEST_F(RendererTest, BlendsByOpacityAndDrawsLayersInOrder) {
    DrawItem top = Picture("white", {300, 200}, {100, 100});
    top.opacity = 0.5f;
    top.layer = 2;
    DrawItem under = Rect({300, 200}, {200, 200}, {1, 0, 0, 1});  // submitted later, drawn first
    DrawItem faded = Picture("white", {600, 200}, {100, 100});
    faded.color.a = 0.5f;
    faded.opacity = 0.5f;  // tint alpha and opacity multiply
    Frame({top, under, faded});
    ExpectNear(renderer_->ReadPixel(300, 200), {255, 128, 128, 255});
    ExpectNear(renderer_->ReadPixel(210, 200), {255, 0, 0, 255});
    ExpectNear(renderer_->ReadPixel(600, 200), {64, 64, 64, 255});
}

TEST_F(RendererTest, SubmissionOrderHoldsWithinALayer) {
    Frame({Rect({100, 100}, {50, 50}, {1, 0, 0, 1}), Rect({100, 100}, {50, 50}, {0, 0, 1, 1})});
    ExpectNear(renderer_->ReadPixel(100, 100), {0, 0, 255, 255});
}

struct FillCase {
    const char* name;
    FillMethod method;
    int origin;
    float amount;
    // Quadrants of the 200 x 200 picture at (100..300, 100..300): top-left, top-right,
    // bottom-left, bottom-right; true = drawn.
    bool lit[4];
};

TEST_F(RendererTest, FillsPartOfAPicture) {
    const FillCase cases[] = {
        {"horizontal from left", FillMethod::Horizontal, 0, 0.5f, {true, false, true, false}},
        {"horizontal from right", FillMethod::Horizontal, 1, 0.5f, {false, true, false, true}},
        {"vertical from bottom", FillMethod::Vertical, 0, 0.5f, {false, false, true, true}},
        {"vertical from top", FillMethod::Vertical, 1, 0.5f, {true, true, false, false}},
        {"radial quarter from top", FillMethod::Radial360, 0, 0.25f, {false, true, false, false}},
        {"radial half from top", FillMethod::Radial360, 0, 0.5f, {false, true, false, true}},
        {"radial three quarters", FillMethod::Radial360, 0, 0.75f, {false, true, true, true}},
        {"radial quarter from left", FillMethod::Radial360, 3, 0.25f, {true, false, false, false}},
        {"empty", FillMethod::Horizontal, 0, 0, {false, false, false, false}},
        {"full radial", FillMethod::Radial360, 0, 1, {true, true, true, true}},
    };
    const int probes[4][2] = {{150, 150}, {250, 150}, {150, 250}, {250, 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawItem d = Picture("white", {200, 200}, {200, 200});
        d.fill = c.method;
        d.fillOrigin = c.origin;
        d.fillAmount = c.amount;
        d.color = {0, 1, 0, 1};
        Frame({d});
        for (int q = 0; q < 4; ++q) {
            Pixel p = renderer_->ReadPixel(probes[q][0], probes[q][1]);
            if (c.lit[q])
                ExpectNear(p, {0, 255, 0, 255});
            else
                EXPECT_EQ(p, kBlack) << "quadrant " << q;
        }
    }
}

TEST_F(RendererTest, RotatesAboutThePivot) {
    DrawItem bar = Rect({640, 360}, {200, 20}, {1, 1, 1, 1});
    bar.rotation = 90;
    DrawItem pic = Picture("white", {300, 300}, {200, 20});
    pic.pivot = {0, 0.5f};  // turns about its left end: now points down
    pic.rotation = 90;
    Frame({bar, pic});
    EXPECT_NE(renderer_->ReadPixel(640, 280), kBlack);
    EXPECT_EQ(renderer_->ReadPixel(720, 360), kBlack);
    EXPECT_NE(renderer_->ReadPixel(300, 450), kBlack);
    EXPECT_EQ(renderer_->ReadPixel(450, 300), kBlack);
}

TEST_F(RendererTest, DrawsTextAlignedInItsRect) {
    DrawItem label;
    label.kind = DrawKind::Text;
    label.text = "Hello";
    label.fontSize = 32;
    label.position = {400, 100};  // rect 200..600 x 50..150
    label.size = {400, 100};
    for (HAlign align : {HAlign::Left, HAlign::Right}) {
        label.hAlign = align;
        label.vAlign = VAlign::Middle;
        Frame({label});
        int left = LitPixels(200, 50, 300, 150), right = LitPixels(500, 50, 600, 150);
        EXPECT_GT(align == HAlign::Left ? left : right, 20);
        EXPECT_EQ(align == HAlign::Left ? right : left, 0);
        EXPECT_EQ(LitPixels(200, 50, 600, 70), 0);  // middle: nothing at the top
    }
}

TEST_F(RendererTest, WrapsTextToTheRectWidth) {
    DrawItem label;
    label.kind = DrawKind::Text;
    label.text = "one two three four five six seven";
    label.fontSize = 24;
    label.pivot = {0, 0};
    label.position = {100, 100};
    label.size = {150, 300};
    Frame({label});
    EXPECT_EQ(LitPixels(260, 100, 400, 400), 0);
    EXPECT_GT(LitPixels(100, 160, 250, 400), 0);  // more than one line
}

// A text too large for its box is drawn smaller, never below 70 % of its size; what still does
// not fit there is told by how much.
TEST_F(RendererTest, ShrinksATextToFitItsBoxDownTo70Percent) {
    const std::string two = "one two three four five six seven eight";
    const TextFit roomy = renderer_->FitText("Hello", false, 24, 400, 40);
    EXPECT_EQ(roomy.pixelSize, 24);
    EXPECT_TRUE(roomy.fits());
    const TextFit tight = renderer_->FitText(two, false, 24, 400, 40);
    EXPECT_LT(tight.pixelSize, 24);
    EXPECT_GE(tight.pixelSize, 17);
    EXPECT_TRUE(tight.fits());
    const TextFit tall = renderer_->FitText(two + " " + two + " " + two, false, 24, 400, 40);
    EXPECT_EQ(tall.pixelSize, 17);
    EXPECT_GT(tall.overHeight, 0);
    EXPECT_EQ(tall.overWidth, 0);
    const TextFit wide = renderer_->FitText("Krankenhausschweissgeraet", true, 24, 200, 400);
    EXPECT_EQ(wide.pixelSize, 17) << "a word is never cut in two to fit";
    EXPECT_GT(wide.overWidth, 0);
    EXPECT_EQ(renderer_->FitText("ひらがなのながいことばをならべてもはばはきにしない", false, 24, 200,
                                 400).overWidth,
              0)
        << "a CJK text breaks between any two letters";

    DrawItem label;
    label.kind = DrawKind::Text;
    label.text = two;
    label.fontSize = 24;
    label.pivot = {0, 0};
    label.position = {200, 100};
    label.size = {400, 40};
    label.vAlign = VAlign::Middle;
    Frame({label});
    EXPECT_GT(LitPixels(200, 100, 600, 140), 50);
    EXPECT_EQ(LitPixels(0, 0, 1280, 100) + LitPixels(0, 140, 1280, 720), 0)
        << "nothing drawn outside the box";
}

TEST_F(RendererTest, DrawsATextWithACjkLetterInTheCjkFace) {
    for (auto [text, cjk] : {std::pair{"Hello", false}, {"Привет", false}, {"Ñandú ¿?", false},
                             {"こんにちは", true}, {"日本語", true}, {"3秒", true}, {"ＡＢ", true}})
        EXPECT_EQ(UsesCjkFace(text), cjk) << text;
    DrawItem label;
    label.kind = DrawKind::Text;
    label.position = {640, 360};
    label.size = {400, 100};
    label.text = "Hello";
    Frame({label});
    const int opened = renderer_->Stats().fontOpens;
    label.text = "こんにちは";
    Frame({label});
    EXPECT_EQ(renderer_->Stats().fontOpens, opened + 1);
    EXPECT_GT(LitPixels(440, 310, 840, 410), 100);
}

TEST_F(RendererTest, LetterboxesAndScalesToTheTarget) {
    Make(1000, 1000);
    DrawItem everywhere = Rect({640, 360}, {4000, 4000}, {0, 0, 1, 1});
    DrawItem corner = Rect({0, 0}, {100, 100}, {1, 0, 0, 1});
    corner.pivot = {0, 0};
    Frame({everywhere, corner});
    EXPECT_EQ(renderer_->ReadPixel(500, 100), kBlack);  // top bar
    EXPECT_EQ(renderer_->ReadPixel(500, 900), kBlack);  // bottom bar
    ExpectNear(renderer_->ReadPixel(500, 500), {0, 0, 255, 255});
    // 100 reference pixels are 78 window pixels from the content's corner.
    ExpectNear(renderer_->ReadPixel(70, 290), {255, 0, 0, 255});
    ExpectNear(renderer_->ReadPixel(85, 305), {0, 0, 255, 255});
}

TEST_F(RendererTest, ScreenSpaceItemsGoOnTopInWindowPixels) {
    Make(1000, 1000);
    DrawItem debug = Rect({10, 10}, {40, 40}, {1, 1, 0, 1});
    debug.pivot = {0, 0};
    debug.screenSpace = true;
    debug.layer = -5;
    DrawItem scene = Rect({640, 360}, {1280, 720}, {0, 0, 1, 1});
    scene.layer = 10;
    DrawItem overScene = debug;
    overScene.position = {480, 480};
    Frame({debug, overScene, scene});
    ExpectNear(renderer_->ReadPixel(20, 20), {255, 255, 0, 255});  // on the bar, not clipped
    ExpectNear(renderer_->ReadPixel(500, 500), {255, 255, 0, 255});
}

TEST_F(RendererTest, RasterisesAPictureOnceAndScalesItsDraws) {
    auto frameAt = [&](Vec2 size) { Frame({Picture("white", {300, 300}, size)}); };
    int before = renderer_->Stats().pictureRasters;
    frameAt({100, 100});
    EXPECT_EQ(renderer_->Stats().pictureRasters, before + 1);
    EXPECT_EQ(renderer_->Stats().pictureCacheBytes, 100u * 100 * 4);  // its own size
    // A pop-in from nothing, overshooting by 17 %: every size is the same texture, scaled.
    for (int i = 0; i <= 117; i += 3) frameAt({float(i), float(i)});
    frameAt({120, 60});
    EXPECT_EQ(renderer_->Stats().pictureRasters, before + 1);
    // A scaled copy still covers exactly its rectangle.
    EXPECT_NE(renderer_->ReadPixel(241, 271), kBlack);
    EXPECT_NE(renderer_->ReadPixel(358, 328), kBlack);
    EXPECT_EQ(renderer_->ReadPixel(238, 268), kBlack);
    EXPECT_EQ(renderer_->ReadPixel(361, 331), kBlack);
    // Drawn much larger, it is rasterised once more at that size, which then serves all sizes.
    frameAt({300, 300});
    frameAt({100, 100});
    frameAt({300, 300});
    EXPECT_EQ(renderer_->Stats().pictureRasters, before + 2);
    EXPECT_EQ(renderer_->Stats().pictureCacheBytes, 300u * 300 * 4);
}

TEST_F(RendererTest, RastersFollowTheWindowScale) {
    Make(640, 360);  // half the reference screen
    Frame({Picture("white", {300, 300}, {100, 100})});
    EXPECT_EQ(renderer_->Stats().pictureRasters, 1);
    EXPECT_EQ(renderer_->Stats().pictureCacheBytes, 50u * 50 * 4);
    EXPECT_NE(renderer_->ReadPixel(150, 150), kBlack);
}

TEST_F(RendererTest, PicturesPreparedAheadAreReadyForTheFirstFrame) {
    Sprite white = LoadSprite("white");
    Sprite grey = LoadSprite("grey");
    ASSERT_NE(white, nullptr);
    ASSERT_NE(grey, nullptr);
    renderer_->PreparePictures({white, grey});
    renderer_->PreparePictures({white});  // asked again while under way: no second job
    EXPECT_LE(renderer_->PicturesUnderWay(), 2u);
    renderer_->EnterPictures({white, grey});
    EXPECT_EQ(renderer_->PicturesUnderWay(), 0u);
    EXPECT_EQ(renderer_->Stats().pictureRasters, 2);
    Frame({Picture("white", {300, 300}, {100, 100}), Picture("grey", {600, 300}, {100, 100})});
    EXPECT_EQ(renderer_->Stats().pictureRasters, 2);
    ExpectNear(renderer_->ReadPixel(600, 300), {128, 128, 128, 255});

    // The next scene keeps what it names and what was on screen last; the rest goes.
    Frame({Picture("white", {300, 300}, {100, 100})});
    renderer_->EnterPictures({});
    EXPECT_EQ(renderer_->Stats().pictureCacheBytes, 100u * 100 * 4);
    Frame({});
    renderer_->EnterPictures({});
    EXPECT_EQ(renderer_->Stats().pictureCacheBytes, 0u);
}

// A scene entered before its pictures are made lets go of the last scene's first: the two are
// not held together while the rest are made.
TEST_F(RendererTest, ANewSceneLetsGoOfTheLastOnesPicturesBeforeMakingItsOwn) {
    Sprite grey = LoadSprite("grey");
    ASSERT_NE(grey, nullptr);
    Frame({Picture("white", {300, 300}, {400, 400})});
    const std::size_t last = 400u * 400 * 4;
    EXPECT_EQ(renderer_->Stats().textureBytesPeak, last);
    renderer_->BeginFrame();  // the frame of the load: the last scene was drawn before it
    renderer_->EnterPictures({grey});
    EXPECT_EQ(renderer_->Stats().pictureCacheBytes, 100u * 100 * 4);
    EXPECT_EQ(renderer_->Stats().textureBytesPeak, last);
}

TEST_F(RendererTest, TheFirstFramesDraftsAreMadeSharpInTheFramesAfterIt) {
    renderer_ = Renderer::Create(
        {.offscreen = true, .width = 1280, .height = 720, .draftFirstPictures = true});
    ASSERT_NE(renderer_, nullptr);
    auto bytes = [](int side) { return std::size_t(side) * std::size_t(side) * 4; };
    const DrawItem white = Picture("white", {300, 300}, {200, 200});
    const DrawItem grey = Picture("grey", {700, 300}, {100, 100});
    // Nothing drawn yet: a frame without pictures does not end the drafts.
    Frame({});
    Frame({white, grey});
    EXPECT_EQ(renderer_->Stats().pictureRasters, 2);
    EXPECT_EQ(renderer_->Stats().pictureCacheBytes, bytes(100) + bytes(50));  // half across
    // A draft covers its whole rectangle, scaled up.
    ExpectNear(renderer_->ReadPixel(201, 201), {255, 255, 255, 255});
    ExpectNear(renderer_->ReadPixel(398, 398), {255, 255, 255, 255});
    EXPECT_EQ(renderer_->ReadPixel(198, 198), kBlack);
    // The next frame makes both sharp (they fit in one frame's share), once.
    Frame({white, grey});
    Frame({white, grey});
    EXPECT_EQ(renderer_->Stats().pictureRasters, 4);
    EXPECT_EQ(renderer_->Stats().pictureCacheBytes, bytes(200) + bytes(100));
    ExpectNear(renderer_->ReadPixel(700, 300), {128, 128, 128, 255});
    // A picture first drawn after the first frame is full size at once.
    Frame({Picture("black", {1000, 300}, {100, 100})});
    EXPECT_EQ(renderer_->Stats().pictureRasters, 5);
    EXPECT_EQ(renderer_->Stats().pictureCacheBytes, bytes(200) + bytes(100) * 2);
}

// A large picture's draft is smaller still across, so that a full-screen background on a
// high-density screen does not hold up the first frame; never more than a quarter across.
TEST_F(RendererTest, LargePicturesAreDraftedSmallerStill) {
    struct Case {
        float drawn;  // a side, as drawn
        int draft;    // the draft's side
    } cases[] = {{560, 280}, {600, 300}, {900, 300}, {1400, 350}, {2000, 500}};
    for (const Case& c : cases) {
        renderer_ = Renderer::Create(
            {.offscreen = true, .width = 1280, .height = 720, .draftFirstPictures = true});
        ASSERT_NE(renderer_, nullptr);
        Frame({Picture("white", {640, 360}, {c.drawn, c.drawn})});
        EXPECT_EQ(renderer_->Stats().pictureCacheBytes, std::size_t(c.draft) * c.draft * 4)
            << c.drawn;
        ExpectNear(renderer_->ReadPixel(640, 360), {255, 255, 255, 255});
    }
}

TEST_F(RendererTest, ADraftLetGoOfBeforeItIsSharpIsNotMadeAgain) {
    renderer_ = Renderer::Create(
        {.offscreen = true, .width = 1280, .height = 720, .draftFirstPictures = true});
    ASSERT_NE(renderer_, nullptr);
    // Two drafts of 2000 x 2000: the frame after makes one sharp, the other waits its turn.
    Frame({Picture("white", {300, 300}, {2000, 2000}), Picture("grey", {700, 300}, {2000, 2000})});
    EXPECT_EQ(renderer_->Stats().pictureRasters, 2);
    Frame({});
    EXPECT_EQ(renderer_->Stats().pictureRasters, 3);
    // A new scene lets go of both before the second is sharp: it is not made for nothing.
    renderer_->EnterPictures({});
    Frame({});
    Frame({});
    EXPECT_EQ(renderer_->Stats().pictureRasters, 3);
    EXPECT_EQ(renderer_->Stats().pictureCacheBytes, 0u);
}

// The budget counts what is held, and what the frame draws stays however far past it: a scene
// larger than the budget is drawn from the cache, not rasterised again every frame.
TEST_F(RendererTest, PicturesDrawnEveryFrameStayPastTheBudget) {
    for (bool packed : {true, false}) {
        SCOPED_TRACE(packed ? "packed" : "textures");
        // Room for one picture's decoded pixels.
        renderer_ = Renderer::Create({.offscreen = true,
                                      .width = 1280,
                                      .height = 720,
                                      .pictureCacheBytes = 100 * 100 * 4,
                                      .packedPictures = packed});
        ASSERT_NE(renderer_, nullptr);
        const DrawItem scene[] = {Picture("white", {200, 300}, {100, 100}),
                                  Picture("grey", {400, 300}, {100, 100}),
                                  Picture("ring", {600, 300}, {64, 64})};
        auto frame = [&](std::initializer_list<int> which) {
            renderer_->BeginFrame();
            for (int i : which) renderer_->Submit(scene[i]);
            renderer_->EndFrame();
        };
        for (int f = 0; f < 5; ++f) frame({0, 1, 2});
        EXPECT_EQ(renderer_->Stats().pictureRasters, 3);
        ExpectNear(renderer_->ReadPixel(400, 300), {128, 128, 128, 255});
        // Packed, all three are held in less than one decoded picture.
        if (packed) {
            EXPECT_LE(renderer_->Stats().pictureHeldBytes, 100u * 100 * 4);
        }
        // What is no longer drawn goes as soon as the budget needs the room, the oldest first.
        frame({2});
        frame({2});
        renderer_->BeginFrame();
        renderer_->Submit(Picture("black", {800, 300}, {100, 100}));
        renderer_->Submit(scene[2]);
        renderer_->EndFrame();
        EXPECT_EQ(renderer_->Stats().pictureRasters, 4);
        if (!packed) {
            EXPECT_EQ(renderer_->Stats().pictureCacheBytes, 100u * 100 * 4 + 64 * 64 * 4);
        }
        frame({0});
        EXPECT_EQ(renderer_->Stats().pictureRasters, packed ? 4 : 5);
    }
}

// Text keeps its colour: red, green and blue each stay where they are.
TEST_F(RendererTest, TextIsDrawnInItsOwnColour) {
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0.5f, 0, 1}};
    for (const Color& c : colours) {
        DrawItem label;
        label.kind = DrawKind::Text;
        label.text = "HHHH";
        label.position = {640, 360};
        label.size = {400, 120};
        label.color = c;
        Frame({label});
        // The fullest pixel of the text is its colour.
        Pixel best = kBlack;
        for (int y = 300; y < 420; ++y)
            for (int x = 440; x < 840; ++x) {
                Pixel p = renderer_->ReadPixel(x, y);
                if (p.r + p.g + p.b > best.r + best.g + best.b) best = p;
            }
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        ExpectNear(best, {static_cast<std::uint8_t>(c.r * 255 + 0.5f),
                          static_cast<std::uint8_t>(c.g * 255 + 0.5f),
                          static_cast<std::uint8_t>(c.b * 255 + 0.5f), 255});
    }
}

TEST_F(RendererTest, TextIsRenderedOncePerLook) {
    DrawItem label;
    label.kind = DrawKind::Text;
    label.text = "Cached";
    label.position = {640, 360};
    label.size = {300, 60};
    Frame({label});
    Frame({label});
    int renders = renderer_->Stats().textRenders;
    EXPECT_GE(renders, 1);
    label.opacity = 0.5f;  // opacity is applied when drawing
    Frame({label});
    EXPECT_EQ(renderer_->Stats().textRenders, renders);
    label.color = {1, 0, 0, 1};
    Frame({label});
    EXPECT_EQ(renderer_->Stats().textRenders, renders + 1);
}

// A text whose size changes every frame (a pop-in) is drawn from a few larger renderings of it,
// scaled down, not rendered anew each frame; once it holds its size it is rendered at it, and
// the screen shows that, as a text drawn still from the start.
TEST_F(RendererTest, ATextInMotionIsRenderedAtAFewSizesAndSharpOnceStill) {
    auto label = [](float k) {
        DrawItem d;
        d.kind = DrawKind::Text;
        d.text = "Pop";
        d.position = {640, 360};
        d.size = Vec2{400, 120} * k;
        d.fontSize = 48 * k;
        d.hAlign = HAlign::Center;
        d.vAlign = VAlign::Middle;
        return d;
    };
    Frame({label(0.2f)});
    const int first = renderer_->Stats().textRenders;
    EXPECT_EQ(first, 1);  // drawn first: at its size
    for (int f = 1; f <= 40; ++f) Frame({label(0.2f + 0.02f * float(f))});
    const int moving = renderer_->Stats().textRenders - first;
    EXPECT_GE(moving, 3);
    EXPECT_LE(moving, 10);  // of 40 sizes
    for (int f = 0; f < 30; ++f) Frame({label(1)});
    EXPECT_EQ(renderer_->Stats().textRenders, first + moving + 1);  // settled: at its size
    auto still = Renderer::Create({.offscreen = true, .width = 1280, .height = 720});
    ASSERT_NE(still, nullptr);
    still->BeginFrame();
    still->Submit(label(1));
    still->EndFrame();
    int differ = 0;
    for (int y = 320; y < 400; ++y)
        for (int x = 520; x < 760; ++x) differ += renderer_->ReadPixel(x, y) != still->ReadPixel(x, y);
    EXPECT_EQ(differ, 0);
}

TEST_F(RendererTest, ANewSceneLetsGoOfTheTextsNotOnScreen) {
    auto label = [](const std::string& text) {
        DrawItem d;
        d.kind = DrawKind::Text;
        d.text = text;
        d.position = {640, 360};
        d.size = {300, 60};
        return d;
    };
    Frame({label("Old scene")});
    Frame({label("On screen")});
    std::size_t both = renderer_->Stats().textCacheBytes;
    renderer_->EnterPictures({});
    std::size_t kept = renderer_->Stats().textCacheBytes;
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, both);
    EXPECT_GE(renderer_->Stats().textureBytesPeak, both);
    // The text kept is drawn without being made again.
    int renders = renderer_->Stats().textRenders;
    Frame({label("On screen")});
    EXPECT_EQ(renderer_->Stats().textRenders, renders);
    Frame({});
    renderer_->EnterPictures({});
    EXPECT_EQ(renderer_->Stats().textCacheBytes, 0u);
}

// A PNG is held at the size it is drawn at (its size at rest on this window at least, so a pop-in
// is not decoded again as it grows), never whole when drawn small; one past what a picture may
// take decoded is refused by name and shows where it should be.
TEST_F(RendererTest, APngIsDecodedAtTheSizeDrawnAndAHugeOneRefused) {
    ASSERT_NE(LoadSprite("large"), nullptr);
    Frame({Picture("large", {300, 300}, {200, 100})});
    EXPECT_EQ(renderer_->Stats().pictureCacheBytes, 1280u * 640 * 4);  // not 4000 x 2000
    ExpectNear(renderer_->ReadPixel(300, 300), {0x40, 0x80, 0xc0, 255});
    Frame({Picture("large", {300, 300}, {10, 5})});
    Frame({Picture("large", {640, 360}, {2600, 1300})});
    EXPECT_EQ(renderer_->Stats().pictureRasters, 2);
    EXPECT_EQ(renderer_->Stats().pictureCacheBytes, 2600u * 1300 * 4);
    ExpectNear(renderer_->ReadPixel(640, 360), {0x40, 0x80, 0xc0, 255});
    // Ahead of any draw, no larger than the window.
    Make(640, 360);
    renderer_->EnterPictures({LoadSprite("large")});
    EXPECT_EQ(renderer_->Stats().pictureCacheBytes, 640u * 320 * 4);

    ASSERT_NE(LoadSprite("huge"), nullptr);
    std::size_t from = logcfg::Count();
    Frame({Picture("huge", {300, 300}, {100, 100})});
    Frame({Picture("huge", {300, 300}, {100, 100})});
    auto lines = logcfg::Since(from);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot load picture \"huge\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("huge.png is 4100 x 4100 pixels"), std::string::npos) << lines[0];
    EXPECT_EQ(renderer_->ReadPixel(150, 150), (Pixel{255, 0, 255, 255}));
}

TEST_F(RendererTest, BadPicturesLogOnceAndShowAPlaceholder) {
    auto missing =
        std::make_shared<SpriteAsset>(SpriteAsset{"ghost", "/nonexistent/ghost.svg", 10, 10});
    DrawItem broken = Picture("broken", {300, 300}, {100, 100});
    ASSERT_NE(broken.picture, nullptr);
    DrawItem ghost = broken;
    ghost.picture = missing;
    ghost.position = {600, 300};
    DrawItem none = broken;
    none.picture = nullptr;
    std::size_t from = logcfg::Count();
    Frame({broken, ghost, none});
    renderer_->EnterPictures({missing});  // prepared ahead, it fails without a second line
    Frame({broken, ghost, none});
    auto lines = logcfg::Since(from);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("error: Renderer.LoadPicture: cannot load picture \"broken\""),
              std::string::npos);
    EXPECT_NE(lines[1].find("\"ghost\""), std::string::npos);
    // Each shows where it should be, in a colour of its own.
    EXPECT_EQ(renderer_->ReadPixel(300, 300), (Pixel{255, 0, 255, 255}));
    EXPECT_EQ(renderer_->ReadPixel(600, 300), (Pixel{255, 0, 255, 255}));
    EXPECT_EQ(renderer_->ReadPixel(300, 355), kBlack);
}

TEST_F(RendererTest, OneFontPerFaceWhateverTheSize) {
    for (int size = 10; size <= 40; size += 3) {
        DrawItem label;
        label.kind = DrawKind::Text;
        label.text = "Sizes";
        label.fontSize = float(size);
        label.bold = size > 30;
        label.position = {640, 360};
        label.size = {300, 60};
        Frame({label});
    }
    EXPECT_EQ(renderer_->Stats().fontOpens, 2);  // regular and bold
    EXPECT_EQ(renderer_->Stats().textRenders, 11);
    // A small size after a larger one is drawn small: the face really was resized.
    auto widthAt = [&](float size) {
        DrawItem label;
        label.kind = DrawKind::Text;
        label.text = "MMMM";
        label.fontSize = size;
        label.pivot = {0, 0};
        label.position = {0, 0};
        label.size = {1280, 200};
        Frame({label});
        int right = 0;
        for (int x = 0; x < 1280; ++x)
            for (int y = 0; y < 200; y += 2)
                if (renderer_->ReadPixel(x, y) != kBlack) right = x;
        return right;
    };
    int big = widthAt(60), small = widthAt(20);
    EXPECT_GT(big, 2 * small);
    EXPECT_GT(small, 20);
}

TEST_F(RendererTest, ScreenshotWritesThePngOfTheFrame) {
    Make(640, 360);
    Frame({Rect({640, 360}, {200, 200}, {0, 1, 0, 1})});
    auto path = (root_ / "shot.png").string();
    ASSERT_TRUE(renderer_->Screenshot(path));
    SurfacePtr shot = ReadPicture(path);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 640);
    EXPECT_EQ(shot->h, 360);
    Pixel centre;
    SDL_LockSurface(shot.get());
    Uint32 value = 0;
    std::memcpy(
        &value,
        static_cast<Uint8*>(shot->pixels) + 180 * shot->pitch + 320 * shot->format->BytesPerPixel,
        shot->format->BytesPerPixel);
    SDL_UnlockSurface(shot.get());
    SDL_GetRGBA(value, shot->format, &centre.r, &centre.g, &centre.b, &centre.a);
    ExpectNear(centre, {0, 255, 0, 255});
    EXPECT_FALSE(renderer_->Screenshot((root_ / "no-such-dir" / "shot.png").string()));
}

// A real window (on SDL's dummy video driver under ctest): frames are read back from it.
TEST(RendererWindow, DrawsIntoAWindowAndReadsTheFrameBack) {
    auto r = Renderer::Create({.width = 640, .height = 480});
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->Window(), nullptr);
    EXPECT_EQ(r->GetViewport().Content(), (PixelRect{0, 60, 640, 360}));
    r->BeginFrame();
    DrawItem d;
    d.kind = DrawKind::Rect;
    d.position = {640, 360};
    d.size = {100, 100};
    d.color = {1, 0, 0, 1};
    r->Submit(d);
    r->EndFrame();
    ExpectNear(r->ReadPixel(320, 240), {255, 0, 0, 255});
    EXPECT_EQ(r->ReadPixel(320, 30), kBlack);
    r->ToggleFullscreen();
    EXPECT_TRUE(r->IsFullscreen());
    r->ToggleFullscreen();
    EXPECT_FALSE(r->IsFullscreen());
}

TEST(RendererBackend, TheChoiceFollowsFlagThenEnvironmentThenRenderNode) {
    using B = Backend;
    struct Case {
        B flag;
        std::optional<B> environment;
        bool renderNode;
        B want;
    } cases[] = {
        {B::Auto, std::nullopt, true, B::Gpu},     {B::Auto, std::nullopt, false, B::Software},
        {B::Auto, B::Auto, false, B::Software},    {B::Auto, B::Gpu, false, B::Gpu},
        {B::Auto, B::Software, true, B::Software}, {B::Software, B::Gpu, true, B::Software},
        {B::Gpu, B::Software, false, B::Gpu},      {B::Software, std::nullopt, true, B::Software},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseBackend(c.flag, c.environment, c.renderNode), c.want)
            << BackendName(c.flag) << " / "
            << (c.environment ? BackendName(*c.environment) : "unset") << " / "
            << (c.renderNode ? "render node" : "none");
}

TEST(RendererBackend, WordsAndCpuRasterisers) {
    for (Backend b : {Backend::Auto, Backend::Software, Backend::Gpu})
        EXPECT_EQ(ParseBackend(BackendName(b)), b);
    for (const char* bad : {"", "GPU", "soft", "software ", "gl"})
        EXPECT_EQ(ParseBackend(bad), std::nullopt) << bad;
    struct {
        const char* gl;
        bool cpu;
    } names[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"", false},
    };
    for (auto& n : names) EXPECT_EQ(IsCpuGl(n.gl), n.cpu) << n.gl;
}

// The window drawn by SDL's software renderer shows what the off-screen target shows: the same
// pictures, blends, scaled and turned copies, fills, rectangles and text, pixel for pixel.
TEST_F(RendererTest, ASoftwareWindowShowsTheOffscreenFrame) {
    auto window = Renderer::Create({.width = 960, .height = 540, .backend = Backend::Software});
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Drawing(), Backend::Software);
    Make(960, 540);
    std::vector<DrawItem> items{Rect({640, 360}, {1280, 720}, {0.2f, 0.5f, 0.3f, 1})};
    items.push_back(Picture("ring", {200, 200}, {128, 128}));  // its own size
    items.push_back(Picture("ring", {420, 200}, {100, 100}));  // scaled down
    items.push_back(Picture("ring", {640, 200}, {180, 150}));  // scaled up, stretched
    DrawItem turned = Picture("white", {860, 200}, {120, 60});
    turned.rotation = 30;
    turned.color = {0.3f, 0.6f, 1, 1};
    items.push_back(turned);
    DrawItem faded = Picture("grey", {200, 480}, {150, 150});
    faded.opacity = 0.5f;
    items.push_back(faded);
    DrawItem radial = Picture("ring", {420, 480}, {128, 128});
    radial.fill = FillMethod::Radial360;
    radial.fillAmount = 0.6f;
    items.push_back(radial);
    DrawItem bar = Picture("white", {640, 480}, {200, 40});
    bar.fill = FillMethod::Horizontal;
    bar.fillAmount = 0.4f;
    items.push_back(bar);
    items.push_back(Rect({900, 480}, {160, 90}, {1, 0.8f, 0, 0.6f}));
    DrawItem label;
    label.kind = DrawKind::Text;
    label.text = "Nurse Kit";
    label.fontSize = 40;
    label.position = {640, 640};
    label.size = {600, 80};
    label.hAlign = HAlign::Center;
    label.color = {1, 1, 1, 0.9f};
    items.push_back(label);
    for (Renderer* r : {window.get(), renderer_.get()}) {
        r->BeginFrame();
        for (const auto& d : items) r->Submit(d);
        r->EndFrame();
    }
    int differ = 0, lit = 0;
    for (int y = 0; y < 540; ++y)
        for (int x = 0; x < 960; ++x) {
            Pixel a = window->ReadPixel(x, y), b = renderer_->ReadPixel(x, y);
            if (a != b && ++differ <= 5)
                ADD_FAILURE() << x << "," << y << ": window " << int(a.r) << " " << int(a.g) << " "
                              << int(a.b) << " " << int(a.a) << ", off-screen " << int(b.r) << " "
                              << int(b.g) << " " << int(b.b) << " " << int(b.a);
            if (b != Pixel{51, 128, 77, 255} && b != kBlack) ++lit;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(lit, 20000);  // the items are there to compare
}

// A window whose drawing was lost (a browser's WebGL context): made again, it draws the same
// frame, its pictures and texts made again from their files, and an off-screen renderer has no
// window to remake.
TEST_F(RendererTest, AWindowMadeAgainDrawsTheSameFrame) {
    auto window = Renderer::Create({.width = 640, .height = 360, .backend = Backend::Software});
    ASSERT_NE(window, nullptr);
    DrawItem label;
    label.kind = DrawKind::Text;
    label.text = "Nurse Kit";
    label.fontSize = 60;
    label.position = {640, 600};
    label.size = {600, 100};
    label.color = {1, 1, 1, 1};
    const std::vector<DrawItem> items{Picture("ring", {300, 300}, {256, 256}),
                                      Picture("white", {800, 300}, {200, 120}), label};
    auto frame = [&] {
        window->BeginFrame();
        for (const auto& d : items) window->Submit(d);
        window->EndFrame();
        std::vector<Pixel> px;
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) px.push_back(window->ReadPixel(x, y));
        return px;
    };
    const std::vector<Pixel> before = frame();
    const int rasters = window->Stats().pictureRasters, texts = window->Stats().textRenders;
    ASSERT_TRUE(window->RemakeDrawing());
    ASSERT_NE(window->Window(), nullptr);
    EXPECT_EQ(window->Drawing(), Backend::Software);
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(window->Stats().pictureRasters, rasters + 2);
    EXPECT_EQ(window->Stats().textRenders, texts + 1);
    EXPECT_GT(std::count_if(before.begin(), before.end(), [](Pixel p) { return p != kBlack; }),
              5000);
    EXPECT_FALSE(renderer_->RemakeDrawing());
}

// A software renderer lays a picture drawn at its own size straight from its packed runs: what it
// shows is what SDL shows for a texture of the picture, whatever the tint, fade, clip or
// letterbox, and in the same order as the draws around it, to the last bit where SDL blends as on
// this machine (x86-64 with SSE4.1); elsewhere SDL's own blitters round a step or two otherwise.
TEST_F(RendererTest, PackedDrawsShowWhatTexturesShow) {
    auto tinted = [](DrawItem d, Color c, float opacity) {
        d.color = c;
        d.opacity = opacity;
        return d;
    };
    DrawItem under = Rect({640, 360}, {1280, 720}, {0.2f, 0.5f, 0.3f, 1});
    DrawItem label;
    label.kind = DrawKind::Text;
    label.text = "Nurse Kit";
    label.fontSize = 48;
    label.position = {330, 300};
    label.size = {300, 80};
    label.color = {1, 1, 0.2f, 1};
    DrawItem bar = Picture("white", {300, 500}, {100, 100});
    bar.fill = FillMethod::Horizontal;
    bar.fillOrigin = 1;
    bar.fillAmount = 0.4f;
    struct Case {
        const char* name;
        int w, h;  // the target
        std::vector<DrawItem> items;
        bool batched = false;  // a software window whose SDL renderer batches its commands
    } cases[] = {
        {"opaque", 1280, 720, {under, Picture("grey", {300, 300}, {100, 100})}},
        {"opaque, tinted",
         1280,
         720,
         {under, tinted(Picture("white", {300, 300}, {100, 100}), {1, 0.5f, 0.25f, 1}, 1)}},
        {"opaque, faded",
         1280,
         720,
         {under, tinted(Picture("white", {300, 300}, {100, 100}), {1, 1, 1, 1}, 0.6f)}},
        {"opaque, tinted and faded",
         1280,
         720,
         {under, tinted(Picture("white", {300, 300}, {100, 100}), {0.3f, 0.6f, 1, 0.7f}, 0.9f)}},
        {"alpha", 1280, 720, {under, Picture("ring", {300, 300}, {64, 64})}},
        {"alpha, faded",
         1280,
         720,
         {under, tinted(Picture("ring", {300, 300}, {64, 64}), {1, 1, 1, 1}, 0.45f)}},
        {"alpha, tinted and faded",
         1280,
         720,
         {under, tinted(Picture("ring", {300, 300}, {64, 64}), {0.2f, 1, 0.6f, 0.8f}, 0.7f)}},
        {"alpha, tinted",
         1280,
         720,
         {under, tinted(Picture("ring", {300, 300}, {64, 64}), {0.2f, 1, 0.6f, 1}, 1)}},
        {"part of it, filled from the right", 1280, 720, {under, bar}},
        {"partly off the target on every side",
         1280,
         720,
         {under, Picture("ring", {10, 300}, {64, 64}), Picture("ring", {1275, 300}, {64, 64}),
          Picture("ring", {640, 5}, {64, 64}), Picture("grey", {640, 715}, {100, 100})}},
        // 1280 x 900 shows the scene between bars 90 pixels high; 960 x 700 at three quarters.
        {"clipped by the letterbox",
         1280,
         900,
         {under, Picture("ring", {300, 10}, {64, 64}), Picture("grey", {700, 700}, {100, 100})}},
        {"letterboxed and scaled",
         960,
         700,
         {under, Picture("ring", {300, 10}, {64, 64}), Picture("ring", {500, 300}, {64, 64}),
          tinted(Picture("grey", {700, 700}, {100, 100}), {1, 1, 1, 1}, 0.5f)}},
        {"a text between two pictures",
         1280,
         720,
         {under, Picture("grey", {300, 300}, {100, 100}), label,
          Picture("ring", {420, 300}, {64, 64})}},
        {"a text between two pictures, drawing batched",
         1280,
         720,
         {under, Picture("grey", {300, 300}, {100, 100}), label,
          Picture("ring", {420, 300}, {64, 64})},
         true},
    };
    const int slack = SDL_HasSSE41() ? 0 : 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.batched) {
            SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
            renderer_ =
                Renderer::Create({.width = c.w, .height = c.h, .backend = Backend::Software});
            SDL_ResetHint(SDL_HINT_RENDER_BATCHING);
            ASSERT_NE(renderer_, nullptr);
            ASSERT_EQ(renderer_->Drawing(), Backend::Software);
        } else {
            Make(c.w, c.h);
        }
        auto textured = Renderer::Create(
            {.offscreen = true, .width = c.w, .height = c.h, .packedPictures = false});
        ASSERT_NE(textured, nullptr);
        for (Renderer* r : {renderer_.get(), textured.get()}) {
            r->BeginFrame();
            for (const auto& d : c.items) r->Submit(d);
            r->EndFrame();
        }
        // Laid from the runs indeed, and compared with textures indeed.
        EXPECT_EQ(renderer_->Stats().pictureTextures, 0);
        EXPECT_EQ(textured->Stats().pictureTextures, renderer_->Stats().pictureRasters);
        int differ = 0, drawn = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                Pixel a = renderer_->ReadPixel(x, y), b = textured->ReadPixel(x, y);
                if ((std::abs(a.r - b.r) > slack || std::abs(a.g - b.g) > slack ||
                     std::abs(a.b - b.b) > slack) &&
                    ++differ <= 5)
                    ADD_FAILURE() << x << "," << y << ": packed " << int(a.r) << " " << int(a.g)
                                  << " " << int(a.b) << ", texture " << int(b.r) << " " << int(b.g)
                                  << " " << int(b.b);
                if (b != Pixel{51, 128, 77, 255} && b != kBlack) ++drawn;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(drawn, 300);  // the pictures are there to compare
    }
}

// On the software renderer a picture drawn at its own size and unturned needs no texture; one
// drawn scaled, turned or swept does, and lets it go once it has been drawn at its own size for
// a while. The texture's bytes count in what is held.
TEST_F(RendererTest, OnlyScaledOrTurnedPicturesHaveTextures) {
    const std::size_t packedOnly = [&] {
        Frame({Picture("white", {300, 300}, {100, 100})});
        return renderer_->Stats().pictureHeldBytes;
    }();
    EXPECT_LT(packedOnly, 100u * 100 * 4 / 2);
    DrawItem turned = Picture("white", {300, 300}, {100, 100});
    turned.rotation = 10;
    DrawItem swept = Picture("white", {300, 300}, {100, 100});
    swept.fill = FillMethod::Radial360;
    swept.fillAmount = 0.3f;
    DrawItem faded = Picture("white", {300, 300}, {100, 100});
    faded.color = {1, 0, 0, 0.5f};
    DrawItem filled = Picture("white", {300, 300}, {100, 100});
    filled.fill = FillMethod::Vertical;
    filled.fillAmount = 0.5f;
    struct Case {
        const char* name;
        DrawItem item;
        bool texture;
    } cases[] = {
        {"its own size", Picture("white", {300, 300}, {100, 100}), false},
        {"tinted and faded", faded, false},
        {"part of it", filled, false},
        {"moved partly off the target", Picture("white", {1260, 300}, {100, 100}), false},
        {"smaller", Picture("white", {300, 300}, {60, 60}), true},
        {"stretched", Picture("white", {300, 300}, {110, 100}), true},
        {"turned", turned, true},
        {"swept", swept, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(1280, 720);
        Frame({Picture("white", {300, 300}, {100, 100})});
        Frame({c.item});
        EXPECT_EQ(renderer_->Stats().pictureTextures, c.texture ? 1 : 0);
        EXPECT_EQ(renderer_->Stats().pictureHeldBytes,
                  packedOnly + (c.texture ? 100u * 100 * 4 : 0));
        EXPECT_EQ(renderer_->Stats().pictureCacheBytes, 100u * 100 * 4);  // decoded, either way
        if (!c.texture) continue;
        // A tween that goes on keeps it; a picture that has settled lets it go.
        for (int f = 0; f < 50; ++f) {
            DrawItem tween = c.item;
            tween.size.x += float(f % 2);
            Frame({tween});
        }
        for (int f = 0; f < 50; ++f) Frame({Picture("white", {300, 300}, {100, 100})});
        EXPECT_EQ(renderer_->Stats().pictureTextures, 1);
        for (int f = 0; f < 20; ++f) Frame({Picture("white", {300, 300}, {100, 100})});
        EXPECT_EQ(renderer_->Stats().pictureTextures, 0);
        EXPECT_EQ(renderer_->Stats().pictureHeldBytes, packedOnly);
        EXPECT_EQ(renderer_->Stats().pictureRasters, 1);  // made from the runs, not rasterised
    }
}

// A picture drawn within a hair of its raster's size is drawn at that size, not stretched; one
// that settles well below it is rasterised again at the size it is drawn (on the software
// renderer, which then lays it from its runs). Drawn large again, it is made large again.
TEST_F(RendererTest, PicturesAreDrawnAtTheSizeTheyHaveSettledAt) {
    // A dimming picture 2 px past the screen: its own size, no texture, every pixel covered.
    Make(1280, 720);
    Frame({Picture("grey", {640, 360}, {100, 100})});
    for (Vec2 size : {Vec2{102, 102}, Vec2{98, 101}}) {
        Frame({Picture("grey", {640, 360}, size)});
        EXPECT_EQ(renderer_->Stats().pictureTextures, 0) << size.x;
        ExpectNear(renderer_->ReadPixel(590, 310), {128, 128, 128, 255});
        ExpectNear(renderer_->ReadPixel(689, 409), {128, 128, 128, 255});
    }
    Frame({Picture("grey", {640, 360}, {104, 104})});
    EXPECT_EQ(renderer_->Stats().pictureTextures, 1);  // that is stretched

    Make(1280, 720);
    const DrawItem small = Picture("white", {300, 300}, {60, 60});
    // Frames until the worker's raster is taken in (a frame takes in what is finished).
    auto settle = [&](std::initializer_list<DrawItem> items) {
        for (int f = 0; f < 40 || (renderer_->PicturesUnderWay() > 0 && f < 4000); ++f) {
            Frame(items);
            if (f >= 40) SDL_Delay(1);
        }
    };
    settle({small});
    EXPECT_EQ(renderer_->Stats().pictureRasters, 2);
    // 60 x 60, or a pixel more where the rasteriser rounds its scale up.
    EXPECT_GE(renderer_->Stats().pictureCacheBytes, 60u * 60 * 4);
    EXPECT_LE(renderer_->Stats().pictureCacheBytes, 61u * 61 * 4);
    for (int f = 0; f < 70; ++f) Frame({small});
    EXPECT_EQ(renderer_->Stats().pictureTextures, 0);
    ExpectNear(renderer_->ReadPixel(271, 271), {255, 255, 255, 255});
    EXPECT_EQ(renderer_->ReadPixel(269, 300), kBlack);
    Frame({Picture("white", {300, 300}, {100, 100})});
    EXPECT_EQ(renderer_->Stats().pictureRasters, 3);
    EXPECT_EQ(renderer_->Stats().pictureCacheBytes, 100u * 100 * 4);
    // Drawn at two sizes a frame, or tweened, it never settles.
    Make(1280, 720);
    for (int f = 0; f < 40; ++f)
        Frame({small, Picture("white", {600, 300}, {50 + float(f), 50 + float(f)})});
    EXPECT_EQ(renderer_->PicturesUnderWay(), 0u);
    EXPECT_EQ(renderer_->Stats().pictureRasters, 1);
}

// What lies wholly outside the window (a panel waiting beside the screen) is neither drawn nor
// rasterised; what reaches into it, turned or not, is.
TEST_F(RendererTest, WhatLiesOutsideTheWindowIsNotMade) {
    // Turned about its left end, beside the screen: half a turn brings it in.
    DrawItem turned = Picture("grey", {1290, 360}, {200, 20});
    turned.pivot = {0, 0.5f};
    turned.rotation = 180;
    struct Case {
        const char* what;
        DrawItem item;
        bool made;
    } cases[] = {
        {"beside the screen", Picture("grey", {1400, 360}, {100, 100}), false},
        {"above it", Picture("grey", {640, -60}, {100, 100}), false},
        {"partly on it", Picture("grey", {1300, 360}, {100, 100}), true},
        {"turned into it", turned, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(1280, 720);
        Frame({c.item});
        EXPECT_EQ(renderer_->Stats().pictureRasters, c.made ? 1 : 0);
    }
    Frame({Picture("grey", {1300, 360}, {100, 100})});
    ExpectNear(renderer_->ReadPixel(1270, 360), {128, 128, 128, 255});
}

// Without worker threads (a page), pictures prepared ahead are made at the start of the frames
// after, a slice of a few milliseconds each (at least one picture), so that no frame makes them
// all; a scene entered meanwhile makes the rest at once.
TEST_F(RendererTest, WithoutWorkersPicturesPreparedAheadAreMadeASliceAFrame) {
    renderer_ = Renderer::Create(
        {.offscreen = true, .width = 1280, .height = 720, .pictureWorkers = false});
    ASSERT_NE(renderer_, nullptr);
    const std::vector<Sprite> pictures = {LoadSprite("big"), LoadSprite("white"),
                                          LoadSprite("grey")};
    renderer_->PreparePictures(pictures);
    EXPECT_FALSE(renderer_->PicturesMade());
    EXPECT_EQ(renderer_->Stats().pictureRasters, 0);  // nothing until a frame starts
    Frame({});
    // The largest first, alone: it takes longer than a slice.
    EXPECT_EQ(renderer_->Stats().pictureRasters, 1);
    EXPECT_EQ(renderer_->PicturesUnderWay(), 2u);
    for (int f = 0; f < 10 && !renderer_->PicturesMade(); ++f) Frame({});
    EXPECT_TRUE(renderer_->PicturesMade());
    EXPECT_EQ(renderer_->Stats().pictureRasters, 3);
    const int made = renderer_->Stats().pictureRasters;
    Frame({Picture("white", {300, 300}, {100, 100}), Picture("grey", {600, 300}, {100, 100})});
    EXPECT_EQ(renderer_->Stats().pictureRasters, made);
    EXPECT_EQ(renderer_->Stats().picturesMadeOnEntry, 0);

    // Entered before its slices are done: the entry makes what is left.
    renderer_->PreparePictures({LoadSprite("black"), LoadSprite("ring")});
    renderer_->EnterPictures({LoadSprite("black"), LoadSprite("ring")});
    EXPECT_TRUE(renderer_->PicturesMade());
    EXPECT_EQ(renderer_->Stats().picturesMadeOnEntry, 2);
}

// The next scene's pictures, made while the door closes, stay past the budget until that scene
// is entered, whatever the closing scene makes meanwhile: the entry makes none of them again.
// Those of a preparation given up for another go as the budget needs the room.
TEST_F(RendererTest, PicturesPreparedAheadStayPastTheBudgetUntilEntered) {
    // Made a slice a frame, as on a page: room in the budget for one picture.
    renderer_ = Renderer::Create({.offscreen = true,
                                  .width = 1280,
                                  .height = 720,
                                  .pictureCacheBytes = 100 * 100 * 4,
                                  .packedPictures = false,
                                  .pictureWorkers = false});
    ASSERT_NE(renderer_, nullptr);
    const DrawItem ring = Picture("ring", {600, 300}, {64, 64});
    const DrawItem black = Picture("black", {800, 300}, {100, 100});
    const std::vector<Sprite> next = {LoadSprite("white"), LoadSprite("grey")};
    renderer_->PreparePictures(next);
    for (int f = 0; f < 10 && !renderer_->PicturesMade(); ++f) Frame({ring});
    ASSERT_TRUE(renderer_->PicturesMade());
    Frame({ring});
    Frame({ring});
    // The closing scene shows one more picture: the budget needs room for it.
    Frame({black});
    const int made = renderer_->Stats().pictureRasters;
    renderer_->EnterPictures(next);
    EXPECT_EQ(renderer_->Stats().picturesMadeOnEntry, 0);
    Frame({Picture("white", {300, 300}, {100, 100}), Picture("grey", {500, 300}, {100, 100})});
    EXPECT_EQ(renderer_->Stats().pictureRasters, made);
    ExpectNear(renderer_->ReadPixel(500, 300), {128, 128, 128, 255});
    // Another scene prepared: white and grey are let go of once the budget needs the room.
    Frame({black});
    Frame({black});
    renderer_->PreparePictures({LoadSprite("large")});
    for (int f = 0; f < 10 && !renderer_->PicturesMade(); ++f) Frame({black});
    const int before = renderer_->Stats().pictureRasters;
    Frame({Picture("white", {300, 300}, {100, 100})});
    EXPECT_EQ(renderer_->Stats().pictureRasters, before + 1);
}

// A frame like the last is neither drawn nor presented; one where a few things moved is drawn
// again only where they were and are. Either way the pixels are those of a frame drawn whole:
// frame by frame, moving, turning, sweeping, fading and changing text, on a letterboxed window
// and on a window's own pixels.
TEST_F(RendererTest, FramesDrawnOnlyWhereTheyChangedAreTheFramesDrawnWhole) {
    auto label = [](const std::string& text, Vec2 at) {
        DrawItem d;
        d.kind = DrawKind::Text;
        d.text = text;
        d.position = at;
        d.size = {300, 60};
        d.hAlign = HAlign::Center;
        d.vAlign = VAlign::Middle;
        return d;
    };
    // Frame f of a scene that keeps moving a little: some frames repeat the last one.
    auto scene = [&](int f) {
        const int t = f / 2 * 2;  // every other frame is the one before it
        std::vector<DrawItem> items;
        // An opaque background, which needs nothing cleared under it, until it fades.
        DrawItem backdrop = Picture(t >= 6 && t < 10 ? "veil" : "backdrop", {640, 360}, {1280, 720});
        if (t >= 14) backdrop.opacity = 0.5f;
        items.push_back(backdrop);
        items.push_back(Picture("ring", {200.f + 7 * t, 200}, {64, 64}));        // moves
        items.push_back(Picture("grey", {900, 200.5f + 3.3f * t}, {90, 130}));  // stretched
        DrawItem turned = Picture("white", {600, 500}, {120, 40});
        turned.rotation = 9.f * t;
        items.push_back(turned);
        DrawItem swept = Picture("grey", {1000, 520}, {120, 120});
        swept.fill = FillMethod::Radial360;
        swept.fillAmount = 0.1f + 0.05f * (t % 16);
        items.push_back(swept);
        items.push_back(label(t % 8 < 4 ? "Ready" : "Steady go", {640, 100.f + t}));
        DrawItem fading = Rect({300, 600}, {200, 80}, {1, 0, 0, 1});
        fading.opacity = 1 - 0.04f * (t % 20);
        items.push_back(fading);
        items.push_back(Picture("ring", {1270, 700}, {64, 64}));  // over the edge, still
        // Drawn at its raster's size, a pixel past its rectangle each way.
        items.push_back(Picture("black", {500.f + 5 * t, 650}, {98, 98}));
        items.push_back(Picture("white", {500.f + 5 * t, 650}, {97, 97}));
        DrawItem debug = Rect({30, 30}, {40, 40}, {1, 1, 0, 1});
        debug.screenSpace = true;
        debug.position = {20.f + (t % 6), 20};
        items.push_back(debug);
        if (t % 10 >= 6) items.push_back(Picture("white", {400, 300}, {50, 50}));  // comes, goes
        return items;
    };
    struct Case {
        const char* what;
        int w, h;
        bool window;
    } cases[] = {{"off-screen", 1280, 720, false},
                 {"letterboxed", 1280, 800, false},
                 {"a window's own pixels", 1280, 720, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Renderer> changes =
            c.window ? Renderer::Create({.width = c.w, .height = c.h, .backend = Backend::Software})
                     : Renderer::Create({.offscreen = true, .width = c.w, .height = c.h});
        auto whole = Renderer::Create(
            {.offscreen = true, .width = c.w, .height = c.h, .drawOnlyChanges = false});
        ASSERT_NE(changes, nullptr);
        ASSERT_NE(whole, nullptr);
        int differ = 0;
        for (int f = 0; f < 24 && differ == 0; ++f) {
            for (Renderer* r : {changes.get(), whole.get()}) {
                r->BeginFrame();
                for (const DrawItem& d : scene(f)) r->Submit(d);
                r->EndFrame();
            }
            const std::vector<Pixel> a = changes->ReadPixels(), b = whole->ReadPixels();
            ASSERT_EQ(a.size(), static_cast<std::size_t>(c.w) * static_cast<std::size_t>(c.h));
            ASSERT_EQ(b.size(), a.size());
            for (std::size_t i = 0; i < a.size(); ++i)
                if (a[i] != b[i] && ++differ <= 3)
                    ADD_FAILURE() << "frame " << f << " differs at " << i % std::size_t(c.w) << ","
                                  << i / std::size_t(c.w);
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GE(changes->Stats().framesUnchanged, 10);
        EXPECT_GE(changes->Stats().framesInPart, 5);
        EXPECT_EQ(whole->Stats().framesUnchanged + whole->Stats().framesInPart, 0);
    }
}

// The software renderer's own scaled copy: linear filtering between source pixels, blending by
// the source's alpha, tint and fade, and nothing written outside the clip. Widths are odd so
// that both the paired and the single-pixel steps run.
TEST(StretchBlend, FiltersBlendsAndClips) {
    constexpr Uint32 kRed = 0xffff0000u, kBlue = 0xff0000ffu, kUnder = 0xff204060u;
    struct Tint {
        Uint8 alpha, r, g, b;
    };
    constexpr Tint kPlain{255, 255, 255, 255};
    const std::vector<Uint32> kUnderAll(9, kUnder);
    struct Case {
        const char* what;
        std::vector<Uint32> source;  // one row
        bool opaque;
        Tint tint;
        SDL_Rect dst, clip;
        std::vector<Uint32> want;  // row 0 of a 9-pixel target
    } cases[] = {
        {"a uniform colour stays uniform, to the last pixel",
         {kRed, kRed},
         false,
         kPlain,
         {0, 0, 9, 1},
         {0, 0, 9, 1},
         std::vector<Uint32>(9, kRed)},
        {"edges clamp to the end pixels; the middle mixes",
         {kRed, kBlue},
         false,
         kPlain,
         {0, 0, 4, 1},
         {0, 0, 9, 1},
         {kRed, 0xffbf003fu, 0xff3f00bfu, kBlue, kUnder, kUnder, kUnder, kUnder, kUnder}},
        {"transparent pixels leave the target as it was",
         {0x00ffffffu, 0x00ffffffu},
         false,
         kPlain,
         {0, 0, 9, 1},
         {0, 0, 9, 1},
         kUnderAll},
        {"half alpha blends half way",
         {0x80ffffffu, 0x80ffffffu},
         false,
         kPlain,
         {0, 0, 3, 1},
         {0, 0, 9, 1},
         {0xff8f9fafu, 0xff8f9fafu, 0xff8f9fafu, kUnder, kUnder, kUnder, kUnder, kUnder, kUnder}},
        {"tint and fade multiply; an opaque source ignores its alpha byte",
         {0x00ffffffu, 0x00ffffffu},
         true,
         {255, 255, 128, 0},
         {0, 0, 3, 1},
         {0, 0, 9, 1},
         {0xffff8000u, 0xffff8000u, 0xffff8000u, kUnder, kUnder, kUnder, kUnder, kUnder, kUnder}},
        {"a fade of nothing draws nothing",
         {kRed, kRed},
         true,
         {0, 255, 255, 255},
         {0, 0, 9, 1},
         {0, 0, 9, 1},
         kUnderAll},
        {"only inside the clip",
         {kBlue, kBlue},
         false,
         kPlain,
         {-3, 0, 20, 1},
         {2, 0, 5, 1},
         {kUnder, kUnder, kBlue, kBlue, kBlue, kBlue, kBlue, kUnder, kUnder}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> target(
            SDL_CreateRGBSurfaceWithFormat(0, 9, 1, 32, SDL_PIXELFORMAT_RGB888), SDL_FreeSurface);
        ASSERT_NE(target, nullptr);
        auto* px = static_cast<Uint32*>(target->pixels);
        std::fill(px, px + 9, kUnder);
        StretchSource from{reinterpret_cast<const std::uint8_t*>(c.source.data()),
                           int(c.source.size() * 4),
                           {0, 0, int(c.source.size()), 1},
                           c.opaque,
                           c.tint.alpha,
                           c.tint.r,
                           c.tint.g,
                           c.tint.b};
        StretchScratch scratch;
        StretchBlend(from, target.get(), c.dst, c.clip, scratch);
        auto channel = [](Uint32 v, int shift) { return int(v >> shift & 0xff); };
        for (int x = 0; x < 9; ++x)
            for (int shift : {16, 8, 0})
                EXPECT_NEAR(channel(px[x], shift), channel(c.want[std::size_t(x)], shift), 1)
                    << c.what << ", pixel " << x << ", bits from " << shift << std::hex << ": "
                    << px[x];
    }
}

// The software renderer's own turned copy: every target pixel shows the source pixel its centre
// turns back onto (left half red, right half a translucent blue), what lies well outside the
// turned picture is left as it was, and nothing is written outside the clip.
TEST(TurnBlend, TurnsAboutThePivotAndKeepsToTheClip) {
    constexpr int kW = 40, kH = 20, kSide = 120;
    constexpr Uint32 kRed = 0xffff0000u, kBlue = 0x800000ffu, kUnder = 0xff204060u;
    std::vector<Uint32> source(std::size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) source[std::size_t(y) * kW + x] = x < kW / 2 ? kRed : kBlue;
    struct Case {
        float degrees;
        Vec2 pivot;
        SDL_Rect clip;
    } cases[] = {
        {90, {60, 60}, {0, 0, kSide, kSide}},     {30, {60, 60}, {0, 0, kSide, kSide}},
        {-135, {50, 70}, {0, 0, kSide, kSide}},   {200, {40, 50}, {0, 0, kSide, kSide}},
        {45, {60, 60}, {55, 20, 40, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees, clip " << c.clip.x);
        SurfacePtr target(
            SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGB888));
        ASSERT_NE(target, nullptr);
        SDL_FillRect(target.get(), nullptr, kUnder);
        const SDL_FRect dst{40, 50, 40, 20};  // drawn at its own size, then turned
        StretchSource from{reinterpret_cast<const std::uint8_t*>(source.data()), kW * 4,
                           {0, 0, kW, kH}};
        TurnBlend(from, target.get(), dst, c.degrees, c.pivot, c.clip);
        const float a = c.degrees * std::numbers::pi_v<float> / 180;
        int inside = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const Uint32 got =
                    static_cast<const Uint32*>(target->pixels)[y * target->pitch / 4 + x] &
                    0xffffffu;
                // Where the pixel's centre came from, unturned, in source pixels.
                const float dx = x + 0.5f - c.pivot.x, dy = y + 0.5f - c.pivot.y;
                const float u = c.pivot.x + dx * std::cos(a) + dy * std::sin(a) - dst.x;
                const float v = c.pivot.y - dx * std::sin(a) + dy * std::cos(a) - dst.y;
                const bool clipped = x < c.clip.x || y < c.clip.y || x >= c.clip.x + c.clip.w ||
                                     y >= c.clip.y + c.clip.h;
                const bool outside = u < -1.5f || v < -1.5f || u > kW + 1.5f || v > kH + 1.5f;
                if (clipped || outside) {
                    ASSERT_EQ(got, kUnder & 0xffffffu) << x << "," << y;
                    continue;
                }
                // Well inside one half: that half's colour, blended.
                if (u < 1.5f || v < 1.5f || u > kW - 1.5f || v > kH - 1.5f ||
                    std::abs(u - kW / 2) < 1.5f)
                    continue;
                const Uint32 want = u < kW / 2 ? 0xff0000u : 0x0f1fb0u;  // half blue on kUnder
                for (int shift : {0, 8, 16})
                    EXPECT_NEAR(int(got >> shift & 0xff), int(want >> shift & 0xff), 2)
                        << x << "," << y;
                ++inside;
            }
        EXPECT_GT(inside, 100);
    }
}

// Pictures without a transparent pixel and opaque rectangles cover what is under them; faded
// or translucent ones still blend.
TEST_F(RendererTest, OpaqueDrawsCoverAndTranslucentOnesBlend) {
    DrawItem under = Rect({640, 360}, {1280, 720}, {0, 0, 1, 1});
    DrawItem solid = Rect({200, 200}, {100, 100}, {1, 0, 0, 1});
    DrawItem glass = Rect({400, 200}, {100, 100}, {1, 0, 0, 0.5f});
    DrawItem grey = Picture("grey", {600, 200}, {100, 100});
    DrawItem greyFaded = Picture("grey", {800, 200}, {100, 100});
    greyFaded.opacity = 0.5f;
    DrawItem greyScaled = Picture("grey", {1000, 200}, {80, 80});  // scaled from its raster
    DrawItem ring = Picture("ring", {200, 500}, {64, 64});  // its hole shows what is under it
    Frame({under, solid, glass, grey, greyFaded, greyScaled, ring});
    ExpectNear(renderer_->ReadPixel(200, 200), {255, 0, 0, 255});
    ExpectNear(renderer_->ReadPixel(400, 200), {128, 0, 127, 255});
    ExpectNear(renderer_->ReadPixel(600, 200), {128, 128, 128, 255});
    ExpectNear(renderer_->ReadPixel(800, 200), {64, 64, 191, 255});
    ExpectNear(renderer_->ReadPixel(1000, 200), {128, 128, 128, 255});
    ExpectNear(renderer_->ReadPixel(200, 500), {0, 0, 255, 255});
}

}  // namespace
}  // namespace sw::render
