// Draws one frame from a flat list of draw items, into an SDL window or an off-screen software
// target. The scene layer walks its objects in hierarchy order and submits what they show; the
// renderer knows nothing of scene objects. Everything runs on the main thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/math.h"
#include "platform/render/viewport.h"

#include <SDL_rect.h>

struct SDL_Surface;
struct SDL_Window;

namespace sw::render {

struct TextFit;

enum class DrawKind { Picture, Text, Rect };
enum class FillMethod { None, Horizontal, Vertical, Radial360 };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// One thing to draw. Positions and sizes are in reference pixels (x right, y down), or in window
// pixels when `screenSpace` is set. The item's rectangle has size `size`, and its point `pivot`
// (0..1 across the rectangle, from the top-left corner) sits at `position`. An item without
// area draws nothing; fill applies to pictures only.
struct DrawItem {
    DrawKind kind = DrawKind::Picture;
    Sprite picture;  // pictures only; none draws nothing
    Vec2 position;
    Vec2 size;
    Vec2 pivot{0.5f, 0.5f};
    float rotation = 0;  // degrees clockwise on screen, about the pivot
    Color color;         // tint of pictures and rectangles, colour of text
    float opacity = 1;   // the caller's product of group, image and render alphas
    FillMethod fill = FillMethod::None;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial 360: the edge the
    // clockwise sweep starts from: 0 top, 1 right, 2 bottom, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;      // 0..1
    int layer = 0;             // lower layers first; submission order within a layer
    bool screenSpace = false;  // window pixels, drawn after the scene (debug GUI)

    // Text: wrapped to the rectangle's width, aligned inside it.
    std::string text;
    float fontSize = 24;  // reference pixels (window pixels in screen space)
    bool bold = false;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;

    // The same look: a frame of equal items draws equal pixels.
    bool operator==(const DrawItem&) const = default;
};

// How a window is drawn. A GPU renderer (GL) is best where there is a GPU; where GL itself
// rasterises on the CPU (a machine without a graphics card), SDL's own 2D software renderer
// drawing straight into the window is quicker to open, far smaller, and quick enough for a 2D
// game. Off-screen targets always draw in software.
enum class Backend { Auto, Software, Gpu };

// "auto", "software" or "gpu" (the command line's and SW_RENDERER's words); nothing otherwise.
std::optional<Backend> ParseBackend(std::string_view word);
const char* BackendName(Backend backend);
// The window's renderer, before any GL is loaded: the one asked for (a flag, else the
// environment's word), else software where the machine has no GPU render node.
Backend ChooseBackend(Backend asked, std::optional<Backend> environment, bool gpuRenderNode);
// Whether a GL renderer string names a rasteriser that runs on the CPU.
bool IsCpuGl(std::string_view glRenderer);
// Whether the machine has a GPU render node (Linux: /dev/dri/renderD*; assumed elsewhere).
bool HasGpuRenderNode();

// Whether pictures can be rasterised ahead on worker threads: not in a browser page without
// them, where pictures prepared ahead are made a few milliseconds at a time between frames.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kPicturesAhead = false;
#else
inline constexpr bool kPicturesAhead = true;
#endif

struct RendererOptions {
    bool offscreen = false;       // an SDL surface with the software renderer: no display needed
    int width = kReferenceWidth;  // window or target size in pixels
    int height = kReferenceHeight;
    bool fullscreen = false;
    Backend backend = Backend::Auto;  // windows only; SW_RENDERER decides when this is Auto
    std::string title = "Stitchwell";
    std::size_t pictureCacheBytes = 64u << 20;
    std::size_t textCacheBytes = 16u << 20;
    // A software renderer holds its pictures packed and lays them straight from their runs where
    // it can (far less memory than textures). Off, every picture is a texture, as on a GPU; both
    // look the same.
    bool packedPictures = true;
    // A frame whose items are those of the last one is not drawn nor presented again; where the
    // renderer draws in software, one where only some changed is drawn again only where they
    // were and are. Off, every frame is drawn whole; both show the same pixels.
    bool drawOnlyChanges = true;
    // The first frame's pictures drawn smaller (half size or less) and made sharp in the frames
    // after it: where pictures cannot be rasterised ahead, so that the first frame does not wait
    // for full-size rasters.
    bool draftFirstPictures = !kPicturesAhead;
    // Pictures prepared ahead are rasterised on worker threads; off (a page without them), a
    // few milliseconds of them at the start of each frame.
    bool pictureWorkers = kPicturesAhead;
};

// Counters for tests and tuning.
struct RenderStats {
    int pictureRasters = 0;  // pictures decoded or rasterised (ahead or on a cache miss)
    int textRenders = 0;     // text textures made (cache misses)
    int fontOpens = 0;       // font files opened
    // Pictures count at their decoded size (4 bytes a pixel), however they are held.
    std::size_t pictureCacheBytes = 0;
    std::size_t pictureCachePeak = 0;  // the most picture bytes held at once
    std::size_t textCacheBytes = 0;
    std::size_t textureBytesPeak = 0;  // the most picture and text bytes held at once
    // What is held in fact: packed pictures' runs, pictures' textures, and texts.
    std::size_t pictureHeldBytes = 0;
    std::size_t heldBytesPeak = 0;  // the most of that and text bytes at once
    int pictureTextures = 0;        // pictures held as textures now
    // Pictures a scene's entry had to make or wait for: not ready when its first frame came.
    int picturesMadeOnEntry = 0;
    int framesUnchanged = 0;  // frames neither drawn nor presented: nothing had changed
    int framesInPart = 0;     // frames drawn again only where something changed
};

struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Pixel&) const = default;
};

// Pixels of a picture (0xAARRGGBB words, rows `pitch` bytes apart; alpha ignored when opaque),
// the part of them drawn, and its tint and fade.
struct StretchSource {
    const std::uint8_t* pixels = nullptr;
    int pitch = 0;
    SDL_Rect rect{};
    bool opaque = false;
    std::uint8_t alpha = 255, r = 255, g = 255, b = 255;
};
// Lookups kept from draw to draw.
struct StretchScratch {
    std::vector<std::int32_t> cols, rows;
    std::vector<std::uint16_t> colWeight, rowWeight;
};
// Draws `from` stretched over `dst` of a 32-bit 0x..RRGGBB target, linearly filtered, blended by
// its alpha, inside `clip`. The target keeps its alpha byte at 255.
void StretchBlend(const StretchSource& from, SDL_Surface* target, const SDL_Rect& dst,
                  const SDL_Rect& clip, StretchScratch& scratch);
// Draws `from` stretched over `dst` and turned `degrees` clockwise about `pivot`, linearly
// filtered (its edges smooth), blended as StretchBlend does, inside `clip`.
void TurnBlend(const StretchSource& from, SDL_Surface* target, const SDL_FRect& dst,
               float degrees, Vec2 pivot, const SDL_Rect& clip);

class Renderer {
  public:
    // Nothing (and one error line) when SDL cannot give a window or a target.
    static std::unique_ptr<Renderer> Create(const RendererOptions& options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts collecting a frame; picks up a changed window size.
    void BeginFrame();
    void Submit(const DrawItem& item);
    void Submit(DrawItem&& item);
    // A fresh item at the end of this frame's list, to fill in place. The slots are kept from
    // frame to frame, so a steady frame allocates nothing (a text keeps its buffer). The
    // reference holds until the next Add or Submit.
    DrawItem& Add();
    // Draws the collected items (by layer, then in submission order) and presents them: all of
    // them, only where they changed, or (nothing changed) not at all.
    void EndFrame();
    // What was presented is lost or out of date (the window was uncovered, its drawing context
    // remade): the next frame is drawn and presented whole.
    void Invalidate();

    // Rasterises these pictures on worker threads, ahead of the frames that draw them.
    void PreparePictures(const std::vector<Sprite>& pictures);
    // A new scene draws these pictures: they are made ready now (those prepared ahead are
    // waited for), and the textures of pictures neither among them nor drawn in the last
    // frame are let go, with those of the texts not drawn in the last frame.
    void EnterPictures(const std::vector<Sprite>& pictures);
    std::size_t PicturesUnderWay() const;
    // Whether every picture prepared is made (a scene change waits for that on a window).
    bool PicturesMade();
    // Something waits for the pictures prepared: they are made with every worker at once.
    void HurryPictures();
    long FramesPresented() const { return presented_; }

    // How a text fits a box of window pixels (see TextCache::Fit): the text check's question.
    TextFit FitText(const std::string& text, bool bold, int pixelSize, int boxWidth,
                    int boxHeight);
    // The window's drawing was lost with everything it held (a browser's WebGL context, given
    // back empty): a new window and renderer of the same kind, the pictures and texts made again
    // as they are drawn. False (and an error line) when only another kind could be had.
    bool RemakeDrawing();

    // Writes the last frame as PNG; false (and an error line) when it cannot.
    bool Screenshot(const std::string& path);
    // A pixel of the last frame, in window pixels; transparent black outside the target.
    Pixel ReadPixel(int x, int y);
    // The whole last frame, row by row from the top, in window pixels; empty when it cannot be
    // read.
    std::vector<Pixel> ReadPixels();

    const Viewport& GetViewport() const { return viewport_; }
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    bool IsFullscreen() const { return fullscreen_; }
    // The SDL window for the event loop; null off-screen.
    SDL_Window* Window() const;
    // Software or Gpu: what draws this window (Software off-screen).
    Backend Drawing() const;
    const RenderStats& Stats() const;

  private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    // Draws items [0, count) whole; their bounds go to the Impl's when `keepBounds`.
    void Draw(const std::vector<DrawItem>& items, std::size_t count, bool keepBounds);
    // Draws them again inside the Impl's damage rectangles only, and presents those.
    void DrawDamage(const std::vector<DrawItem>& items, std::size_t count);
    // Whether this frame differs from the one shown; its damage in the Impl where it may be
    // drawn in part (else whole).
    bool Changed(bool& whole);
    SDL_Surface* FrameSurface();

    std::unique_ptr<Impl> impl_;
    Viewport viewport_;
    bool fullscreen_ = false;
    long presented_ = 0;
    std::vector<DrawItem> items_;  // the first count_ are this frame's
    std::size_t count_ = 0;
    std::vector<DrawItem> shown_;  // the first shownCount_ are those on screen
    std::size_t shownCount_ = 0;
};

}  // namespace sw::render
