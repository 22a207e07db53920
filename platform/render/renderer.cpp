#include "platform/render/renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <numeric>

#include <SDL.h>
#include <SDL_image.h>
#ifndef __EMSCRIPTEN__
#include <SDL_opengl.h>
#endif

#include "platform/core/log.h"
#include "platform/render/picture_cache.h"
#include "platform/render/sdl_handles.h"
#include "platform/render/text_cache.h"

namespace sw::render {

namespace {
int Round(float v) {
    return static_cast<int>(std::lround(v));
}
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

Vec2 RotateAbout(Vec2 p, Vec2 centre, float cosA, float sinA) {
    Vec2 d = p - centre;
    return {centre.x + d.x * cosA - d.y * sinA, centre.y + d.x * sinA + d.y * cosA};
}

// Copies a texture, turning it about `pivot` (window pixels) when the angle is not zero. Unturned
// copies take the plain path, which is the fast one in the software renderer.
void Copy(SDL_Renderer* sdl, SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst,
          float angle, Vec2 pivot) {
    if (angle == 0) {
        SDL_RenderCopy(sdl, tex, &src, &dst);
        return;
    }
    SDL_FRect fdst{float(dst.x), float(dst.y), float(dst.w), float(dst.h)};
    SDL_FPoint centre{pivot.x - float(dst.x), pivot.y - float(dst.y)};
    SDL_RenderCopyExF(sdl, tex, &src, &fdst, angle, &centre, SDL_FLIP_NONE);
}

// The outline of a clockwise sweep over the unit square, seen from its centre: start point,
// the corners passed, end point. Angles are turns clockwise from straight up.
std::vector<Vec2> RadialOutline(float startTurn, float amount) {
    auto edgePoint = [](float turn) {
        float a = turn * 2 * std::numbers::pi_v<float>;
        Vec2 d{std::sin(a), -std::cos(a)};
        float k = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
        return Vec2{0.5f + d.x * k, 0.5f + d.y * k};
    };
    std::vector<Vec2> pts{edgePoint(startTurn)};
    float end = startTurn + amount;
    float corner = 0.125f;
    while (corner <= startTurn) corner += 0.25f;
    for (; corner < end; corner += 0.25f) pts.push_back(edgePoint(corner));
    pts.push_back(edgePoint(end));
    return pts;
}
int DriverIndex(const char* name) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0) return i;
    }
    return -1;
}

// What the current GL context draws with; "" when there is none to ask.
std::string GlRendererName() {
#ifdef __EMSCRIPTEN__
    return "";
#else
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
#endif
}
}  // namespace

std::optional<Backend> ParseBackend(std::string_view word) {
    if (word == "auto") return Backend::Auto;
    if (word == "software") return Backend::Software;
    if (word == "gpu") return Backend::Gpu;
    return std::nullopt;
}

const char* BackendName(Backend backend) {
    switch (backend) {
        case Backend::Software:
            return "software";
        case Backend::Gpu:
            return "gpu";
        case Backend::Auto:
            break;
    }
    return "auto";
}

Backend ChooseBackend(Backend asked, std::optional<Backend> environment, bool gpuRenderNode) {
    if (asked != Backend::Auto) return asked;
    if (environment && *environment != Backend::Auto) return *environment;
    return gpuRenderNode ? Backend::Gpu : Backend::Software;
}

bool IsCpuGl(std::string_view glRenderer) {
    std::string lower(glRenderer);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software"})
        if (lower.find(cpu) != std::string::npos) return true;
    return false;
}

bool HasGpuRenderNode() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().starts_with("renderD")) return true;
    return false;
#else
    return true;
#endif
}

struct Renderer::Impl {
    bool videoInit = false;
    Backend drawing = Backend::Software;
    SDL_Window* window = nullptr;
    SurfacePtr target;  // off-screen only
    SDL_Renderer* sdl = nullptr;
    RenderStats stats;
    std::unique_ptr<PictureCache> pictures;
    std::unique_ptr<TextCache> texts;
    SurfacePtr readback;  // the last frame read back from a window
    std::vector<std::uint32_t> order;

    ~Impl() {
        // Textures go before their renderer.
        readback.reset();
        pictures.reset();
        texts.reset();
        CloseWindow();
        if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool OpenWindow(const RendererOptions& options, int w, int h, Backend backend);
    void CloseWindow() {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        sdl = nullptr;
        window = nullptr;
    }

    void DrawOne(const DrawItem& item, const Viewport& space);
    void DrawPicture(const DrawItem& item, Vec2 topLeft, Vec2 size, Vec2 pivot, Uint8 alpha);
    void DrawRadial(SDL_Texture* tex, const DrawItem& item, Vec2 topLeft, Vec2 size, Vec2 pivot,
                    Uint8 alpha);
    void DrawRect(const DrawItem& item, Vec2 topLeft, Vec2 size, Vec2 pivot, Uint8 alpha);
    void DrawText(const DrawItem& item, float scale, Vec2 topLeft, Vec2 size, Vec2 pivot,
                  Uint8 alpha);
};

bool Renderer::Impl::OpenWindow(const RendererOptions& options, int w, int h, Backend backend) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#ifdef __EMSCRIPTEN__
    // The page's canvas is made for WebGL at once (not remade when the renderer asks for GL),
    // and without a depth buffer, which flat drawing never reads: less for the browser to make
    // before the first frame.
    flags |= SDL_WINDOW_OPENGL;
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif
    if (backend == Backend::Software) {
        // The window's pixels go straight to the window, not through a GL texture (which
        // would load the GL driver this path is there to avoid).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              w, h, flags);
    if (!window) return false;
    if (backend == Backend::Software) {
        sdl = SDL_CreateRenderer(window, DriverIndex("software"), 0);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    } else {
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    drawing = backend;
    return sdl != nullptr;
}

std::unique_ptr<Renderer> Renderer::Create(const RendererOptions& options) {
    auto impl = std::make_unique<Impl>();
    int w = std::max(options.width, 1), h = std::max(options.height, 1);
    if (options.offscreen) {
        // Opaque like a window's pixels (no alpha left below 255 by blending), and in the
        // layout of a desktop window, so both draw alike.
        impl->target.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
        if (impl->target) impl->sdl = SDL_CreateSoftwareRenderer(impl->target.get());
    } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        impl->videoInit = true;
        const char* word = std::getenv("SW_RENDERER");
        std::optional<Backend> environment = word ? ParseBackend(word) : std::nullopt;
        if (word && !environment)
            LogError("Renderer", "Create",
                     fmt::format("SW_RENDERER={} is none of auto, software, gpu; choosing as for "
                                 "auto",
                                 word));
        // Nothing asked for: the render node decides.
        const bool byNode = ChooseBackend(options.backend, environment, true) !=
                            ChooseBackend(options.backend, environment, false);
        Backend backend = ChooseBackend(options.backend, environment, HasGpuRenderNode());
        bool ok = impl->OpenWindow(options, w, h, backend);
        if (ok && backend == Backend::Gpu && byNode) {
            // Chosen for a render node, not asked for: a GL that turns out to draw on the CPU
            // gives way to the software renderer.
            std::string gl = GlRendererName();
            if (IsCpuGl(gl)) {
                Logf("Renderer: GL here draws on the CPU ({}); drawing in software", gl);
                impl->CloseWindow();
                backend = Backend::Software;
                ok = impl->OpenWindow(options, w, h, backend);
            }
        }
        if (!ok) {
            // Whichever is missing, the other may still draw (a video driver with no window
            // pixels of its own, a machine with no GPU renderer).
            Backend other = backend == Backend::Gpu ? Backend::Software : Backend::Gpu;
            LogError("Renderer", "Create",
                     fmt::format("no {} renderer ({}); drawing with {}", BackendName(backend),
                                 SDL_GetError(), BackendName(other)));
            impl->CloseWindow();
            impl->OpenWindow(options, w, h, other);
        }
    }
    if (!impl->sdl) {
        LogError("Renderer", "Create",
                 fmt::format("no {}: {}", options.offscreen ? "off-screen target" : "window",
                             SDL_GetError()));
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(impl->sdl, SDL_BLENDMODE_BLEND);
    impl->pictures = std::make_unique<PictureCache>(impl->sdl, options.pictureCacheBytes,
                                                    impl->stats, options.draftFirstPictures);
    impl->texts = std::make_unique<TextCache>(impl->sdl, options.textCacheBytes, impl->stats);
    std::unique_ptr<Renderer> r(new Renderer(std::move(impl)));
    r->fullscreen_ = options.fullscreen && !options.offscreen;
    r->BeginFrame();
    return r;
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

void Renderer::BeginFrame() {
    count_ = 0;
    impl_->readback.reset();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->sdl, &w, &h);
    viewport_ = Viewport::Fit(w, h);
    impl_->pictures->SetScale(viewport_.scale);
    impl_->pictures->Collect();
    impl_->pictures->Mark();
    impl_->texts->Mark();
}

void Renderer::PreparePictures(const std::vector<Sprite>& pictures) {
    impl_->pictures->SetScale(viewport_.scale);
    impl_->pictures->Prepare(pictures);
}
void Renderer::EnterPictures(const std::vector<Sprite>& pictures) {
    impl_->pictures->SetScale(viewport_.scale);
    impl_->pictures->Enter(pictures);
    impl_->texts->Enter();
}
std::size_t Renderer::PicturesUnderWay() const {
    return impl_->pictures->PendingCount();
}

DrawItem& Renderer::Add() {
    if (count_ == items_.size()) {
        ++count_;
        return items_.emplace_back();
    }
    DrawItem& d = items_[count_++];
    std::string text = std::move(d.text);
    text.clear();
    d = DrawItem{};
    d.text = std::move(text);
    return d;
}
void Renderer::Submit(const DrawItem& item) {
    Add() = item;
}
void Renderer::Submit(DrawItem&& item) {
    Add() = std::move(item);
}

void Renderer::EndFrame() {
    Draw();
    SDL_RenderPresent(impl_->sdl);
    ++presented_;
}

void Renderer::Draw() {
    SDL_Renderer* sdl = impl_->sdl;
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);

    // Scene first, then screen-space items; by layer within each, stable for submission order.
    auto& order = impl_->order;
    order.resize(count_);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const DrawItem &x = items_[a], &y = items_[b];
        if (x.screenSpace != y.screenSpace) return y.screenSpace;
        return x.layer < y.layer;
    });

    PixelRect content = viewport_.Content();
    SDL_Rect clip{content.x, content.y, content.w, content.h};
    SDL_RenderSetClipRect(sdl, &clip);  // the bars stay black
    Viewport screen = viewport_;
    screen.scale = 1;
    screen.offset = {};
    bool inScreenSpace = false;
    for (std::uint32_t i : order) {
        const DrawItem& item = items_[i];
        if (item.screenSpace && !inScreenSpace) {
            SDL_RenderSetClipRect(sdl, nullptr);
            inScreenSpace = true;
        }
        impl_->DrawOne(item, item.screenSpace ? screen : viewport_);
    }
}

void Renderer::Impl::DrawOne(const DrawItem& item, const Viewport& space) {
    Uint8 alpha = Byte(item.color.a * item.opacity);
    Vec2 size = item.size * space.scale;
    if (alpha == 0 || !(size.x > 0 && size.y > 0)) return;
    Vec2 pivot = space.ToWindow(item.position);
    Vec2 topLeft = pivot - Vec2{item.pivot.x * size.x, item.pivot.y * size.y};
    switch (item.kind) {
        case DrawKind::Picture:
            DrawPicture(item, topLeft, size, pivot, alpha);
            break;
        case DrawKind::Rect:
            DrawRect(item, topLeft, size, pivot, alpha);
            break;
        case DrawKind::Text:
            DrawText(item, space.scale, topLeft, size, pivot, alpha);
            break;
    }
}

void Renderer::Impl::DrawPicture(const DrawItem& item, Vec2 topLeft, Vec2 size, Vec2 pivot,
                                 Uint8 alpha) {
    if (!item.picture) return;
    int w = std::max(Round(size.x), 1), h = std::max(Round(size.y), 1);
    const Texture* tex = pictures->Get(*item.picture, w, h);
    if (!tex) {
        // A picture that cannot be loaded shows where it should be, in a colour no art uses.
        DrawItem placeholder = item;
        placeholder.color = {1, 0, 1, 1};
        DrawRect(placeholder, topLeft, size, pivot, alpha);
        return;
    }
    SDL_Texture* t = tex->texture.get();
    SDL_SetTextureColorMod(t, Byte(item.color.r), Byte(item.color.g), Byte(item.color.b));
    SDL_SetTextureAlphaMod(t, alpha);

    float amount = std::clamp(item.fillAmount, 0.f, 1.f);
    SDL_Rect src{0, 0, tex->w, tex->h};
    SDL_Rect dst{Round(topLeft.x), Round(topLeft.y), w, h};
    switch (item.fill) {
        case FillMethod::None:
            break;
        case FillMethod::Horizontal:
            src.w = Round(tex->w * amount);
            dst.w = Round(w * amount);
            if (item.fillOrigin == 1) {
                src.x = tex->w - src.w;
                dst.x += w - dst.w;
            }
            break;
        case FillMethod::Vertical:
            src.h = Round(tex->h * amount);
            dst.h = Round(h * amount);
            if (item.fillOrigin != 1) {  // from the bottom
                src.y = tex->h - src.h;
                dst.y += h - dst.h;
            }
            break;
        case FillMethod::Radial360:
            DrawRadial(t, item, {float(dst.x), float(dst.y)}, {float(w), float(h)}, pivot, alpha);
            return;
    }
    if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0)
        Copy(sdl, t, src, dst, item.rotation, pivot);
}

void Renderer::Impl::DrawRadial(SDL_Texture* tex, const DrawItem& item, Vec2 topLeft, Vec2 size,
                                Vec2 pivot, Uint8 alpha) {
    float amount = std::clamp(item.fillAmount, 0.f, 1.f);
    if (amount <= 0) return;
    float a = item.rotation * std::numbers::pi_v<float> / 180;
    float cosA = std::cos(a), sinA = std::sin(a);
    SDL_Color colour{Byte(item.color.r), Byte(item.color.g), Byte(item.color.b), alpha};
    auto vertex = [&](Vec2 uv) {
        Vec2 p = RotateAbout(topLeft + Vec2{uv.x * size.x, uv.y * size.y}, pivot, cosA, sinA);
        return SDL_Vertex{{p.x, p.y}, colour, {uv.x, uv.y}};
    };
    std::vector<Vec2> outline = RadialOutline(float(std::clamp(item.fillOrigin, 0, 3)) / 4, amount);
    std::vector<SDL_Vertex> verts;
    verts.reserve((outline.size() - 1) * 3);
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        verts.push_back(vertex({0.5f, 0.5f}));
        verts.push_back(vertex(outline[i]));
        verts.push_back(vertex(outline[i + 1]));
    }
    // The vertex colour carries the tint here.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(sdl, tex, verts.data(), int(verts.size()), nullptr, 0);
}

void Renderer::Impl::DrawRect(const DrawItem& item, Vec2 topLeft, Vec2 size, Vec2 pivot,
                              Uint8 alpha) {
    SDL_Color colour{Byte(item.color.r), Byte(item.color.g), Byte(item.color.b), alpha};
    if (item.rotation == 0) {
        SDL_SetRenderDrawColor(sdl, colour.r, colour.g, colour.b, colour.a);
        SDL_Rect r{Round(topLeft.x), Round(topLeft.y), std::max(Round(size.x), 1),
                   std::max(Round(size.y), 1)};
        SDL_RenderFillRect(sdl, &r);
        return;
    }
    float a = item.rotation * std::numbers::pi_v<float> / 180;
    float cosA = std::cos(a), sinA = std::sin(a);
    SDL_Vertex v[4];
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = RotateAbout(topLeft + Vec2{corners[i].x * size.x, corners[i].y * size.y}, pivot,
                             cosA, sinA);
        v[i] = SDL_Vertex{{p.x, p.y}, colour, {0, 0}};
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl, nullptr, v, 4, indices, 6);
}

void Renderer::Impl::DrawText(const DrawItem& item, float scale, Vec2 topLeft, Vec2 size,
                              Vec2 pivot, Uint8 alpha) {
    TextKey key{item.text,
                std::clamp(Round(item.fontSize * scale), 1, 512),
                std::uint32_t(Byte(item.color.r)) << 16 | std::uint32_t(Byte(item.color.g)) << 8 |
                    Byte(item.color.b),
                item.bold,
                std::max(Round(size.x), 1),
                item.hAlign};
    const Texture* tex = texts->Get(key);
    if (!tex) return;
    float x = topLeft.x, y = topLeft.y;
    if (item.hAlign == HAlign::Center) x += (size.x - float(tex->w)) / 2;
    if (item.hAlign == HAlign::Right) x += size.x - float(tex->w);
    if (item.vAlign == VAlign::Middle) y += (size.y - float(tex->h)) / 2;
    if (item.vAlign == VAlign::Bottom) y += size.y - float(tex->h);
    SDL_SetTextureAlphaMod(tex->texture.get(), alpha);
    Copy(sdl, tex->texture.get(), {0, 0, tex->w, tex->h}, {Round(x), Round(y), tex->w, tex->h},
         item.rotation, pivot);
}

SDL_Window* Renderer::Window() const {
    return impl_->window;
}
Backend Renderer::Drawing() const {
    return impl_->drawing;
}
const RenderStats& Renderer::Stats() const {
    return impl_->stats;
}

void Renderer::SetFullscreen(bool on) {
    if (!impl_->window || on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
    else
        LogError("Renderer", "SetFullscreen", SDL_GetError());
}

SDL_Surface* Renderer::FrameSurface() {
    if (impl_->target) return impl_->target.get();
    if (!impl_->readback) {
        // A GPU window's back buffer is undefined after presenting: draw the frame again to
        // read it. A software window's pixels are the frame presented.
        int w = viewport_.windowWidth, h = viewport_.windowHeight;
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!s) return nullptr;
        if (impl_->drawing == Backend::Gpu) Draw();
        if (SDL_RenderReadPixels(impl_->sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                                 s->pitch) != 0)
            return nullptr;
        impl_->readback = std::move(s);
    }
    return impl_->readback.get();
}

bool Renderer::Screenshot(const std::string& path) {
    SDL_Surface* frame = FrameSurface();
    if (frame && IMG_SavePNG(frame, path.c_str()) == 0) return true;
    LogError("Renderer", "Screenshot", fmt::format("cannot write {}: {}", path, SDL_GetError()));
    return false;
}

Pixel Renderer::ReadPixel(int x, int y) {
    SDL_Surface* frame = FrameSurface();
    if (!frame || x < 0 || y < 0 || x >= frame->w || y >= frame->h) return {};
    Uint32 value;
    SDL_LockSurface(frame);
    std::memcpy(&value, static_cast<const Uint8*>(frame->pixels) + y * frame->pitch + x * 4, 4);
    SDL_UnlockSurface(frame);
    Pixel p;
    SDL_GetRGBA(value, frame->format, &p.r, &p.g, &p.b, &p.a);
    return p;
}

}  // namespace sw::render
