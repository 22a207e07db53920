#include "platform/app/modules.h"

#include <SDL.h>

#include <cmath>

#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/audio/audio_source.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/state.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/mobileads/config.h"
#include "platform/mobileads/mobileads.h"
#include "platform/mobileads/overlay.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"
#include "platform/ui/camera.h"
#include "platform/ui/draw.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"
#include "platform/ui/texts.h"
#include "platform/ui/ui.h"

namespace sw::app::modules {

namespace {
render::Renderer* g_renderer = nullptr;

// Draws what the ads stand-in shows: banners over the game but under its dialogs (the exit
// panel dims them), a full-screen ad over everything.
void DrawAds(render::Renderer& r) {
    for (auto& it : mobileads::OverlayItems(mobileads::Shown())) {
        render::DrawItem d;
        d.position = {it.rect.x + it.rect.w / 2, it.rect.y + it.rect.h / 2};
        d.size = {it.rect.w, it.rect.h};
        d.pivot = {0.5f, 0.5f};
        d.rotation = it.rotation;
        d.layer = it.fullscreen ? ui::kFullscreenAdLayer : ui::kBannerLayer;
        d.color = it.color;
        if (it.kind == mobileads::OverlayKind::Label) {
            d.kind = render::DrawKind::Text;
            d.text = it.text;
            d.fontSize = std::min(40.f, it.rect.h * 0.6f);
            d.hAlign = render::HAlign::Center;
            d.vAlign = render::VAlign::Middle;
            d.bold = true;
        } else {
            d.kind = render::DrawKind::Rect;
        }
        r.Submit(std::move(d));
    }
}

// The one line a grown-up is told when progress is not kept: a strip over everything at the top
// of the screen for a few seconds from the first frame it shows in, fading out at the end. It
// takes no pointer.
double g_noticeShownAt = -1;
void DrawNotice(render::Renderer& r) {
    const std::string& key = prefs::UnkeptNotice();
    if (key.empty()) {
        g_noticeShownAt = -1;
        return;
    }
    constexpr double kShown = 8, kFade = 1;
    const double now = time::UnscaledTime();
    if (g_noticeShownAt < 0) g_noticeShownAt = now;
    const double left = g_noticeShownAt + kShown - now;
    if (left <= 0) return;
    const float opacity = static_cast<float>(std::min(1.0, left / kFade));
    render::DrawItem strip;
    strip.kind = render::DrawKind::Rect;
    // Clear of the settings button in the top right corner; room for a second line.
    strip.position = {600, 50};
    strip.size = {980, 72};
    strip.color = {0.18f, 0.23f, 0.29f, 0.92f};
    strip.opacity = opacity;
    strip.layer = ui::kFullscreenAdLayer + 1;
    render::DrawItem line = strip;
    line.kind = render::DrawKind::Text;
    line.size = {kNoticeWidth, kNoticeHeight};
    line.text = texts::Get(key);
    line.color = {1, 1, 1, 1};
    line.fontSize = kNoticeFontSize;
    line.bold = true;
    line.hAlign = render::HAlign::Center;
    line.vAlign = render::VAlign::Middle;
    r.Submit(std::move(strip));
    r.Submit(std::move(line));
}

// A press the banner took: its moves and its release stay with the banner too.
bool g_bannerHasPointer = false;

enum class PointerEvent { Press, Move, Release };

Vec2 ToReference(Vec2 window) {
    return g_renderer ? g_renderer->GetViewport().ToReference(window) : window;
}

// A banner under a dialog that covers the point (the exit panel's dimming) gets no press.
bool BannerAt(Vec2 window) {
    const Vec2 reference = ToReference(window);
    for (auto p : mobileads::Shown().banners)
        if (mobileads::BannerRect(p).Contains(reference.x, reference.y))
            return ui::HitTest(window, ui::kBannerLayer) == nullptr;
    return false;
}

// The ads take the pointer where they are drawn: a full-screen test ad everywhere (a press on
// its close button closes it), a banner on its strip where no dialog covers it (a press opens
// it). The game under them gets nothing. `window` is the pointer in window pixels.
bool AdTakesPointer(Vec2 window, PointerEvent event) {
    const Vec2 reference = ToReference(window);
    if (g_bannerHasPointer) {
        if (event == PointerEvent::Release) g_bannerHasPointer = false;
        return true;
    }
    if (mobileads::IsFullscreenAdShowing()) {
        if (event == PointerEvent::Press &&
            mobileads::kCloseButtonRect.Contains(reference.x, reference.y))
            mobileads::PressClose();
        return true;
    }
    if (event != PointerEvent::Press || !BannerAt(window)) return false;
    auto banners = mobileads::Shown().banners;
    // Newest first: it is drawn on top.
    for (auto it = banners.rbegin(); it != banners.rend(); ++it) {
        if (!mobileads::BannerRect(*it).Contains(reference.x, reference.y)) continue;
        mobileads::PressBanner(*it);
        g_bannerHasPointer = true;
        return true;
    }
    return false;
}

// What of the ads a press at this point would reach, for a person; nullptr when none. Asks
// only: nothing is pressed.
const char* AdAt(Vec2 window) {
    if (g_bannerHasPointer || mobileads::IsFullscreenAdShowing())
        return "the ad shown over the game";
    return BannerAt(window) ? "the banner" : nullptr;
}

Vec2 ToWindow(mobileads::OverlayRect r) {
    Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    return g_renderer ? g_renderer->GetViewport().ToWindow(centre) : centre;
}
// A scene author's aid: writes the text it is given to the log (for checks and fixtures).
struct LogLine : Behaviour {
    void Write(std::string text) { Log(text); }
};
}  // namespace

void RegisterTypes() {
    Register<LogLine>("LogLine", [](auto& t) { t.Method("Write", &LogLine::Write); });
    RegisterAudioTypes();
    ui::RegisterUiTypes();
    anim::RegisterAnimTypes();
}

namespace {
// A scene's pictures (and those its code picked when it last came), and those of the objects
// that live for the whole run (the loading screen, the exit panel), which any scene may show at
// any moment.
std::vector<Sprite> PicturesAround(const std::string& scene) {
    std::vector<Sprite> pictures = scenes::PicturesOf(scene);
    for (const Sprite& p : scenes::PickedBefore(scene)) pictures.push_back(p);
    const std::string& resident = scenes::ResidentScene();
    if (!resident.empty() && resident != scene)
        for (const Sprite& p : scenes::PicturesOf(resident)) pictures.push_back(p);
    return pictures;
}
}  // namespace

void AttachRenderer(render::Renderer* r) {
    g_renderer = r;
    ui::AttachRenderer(r);
    // A renderer that draws gets each next scene's pictures ahead of its first frame; one that
    // has never presented a frame (headless runs) skips the work. A window's loads wait for them
    // (a few frames behind the door at most); an off-screen target's never do, so that a
    // scenario's frames do not hang on the workers.
    if (r) {
        scenes::SetPrepareHook([r](const std::string& scene, bool loadingNow) {
            if (r->FramesPresented() == 0) return;
            if (loadingNow)
                r->EnterPictures(PicturesAround(scene));
            else
                r->PreparePictures(PicturesAround(scene));
        });
        scenes::SetReadyHook([r] {
            if (!r->Window() || r->PicturesMade()) return true;
            r->HurryPictures();
            return false;
        });
        // Every worker on them at once: the next frame draws them.
        scenes::SetPickedHook([r](const std::vector<Sprite>& pictures) {
            if (r->FramesPresented() == 0) return;
            r->PreparePictures(pictures);
            r->HurryPictures();
        });
    } else {
        scenes::SetPrepareHook(nullptr);
        scenes::SetReadyHook(nullptr);
        scenes::SetPickedHook(nullptr);
    }
}

void Install(const Setup& s) {
    std::string adsPath = s.adsConfig;
    if (adsPath.empty()) adsPath = assets::Root() + "/ads.json";
    mobileads::Configure(mobileads::ReadConfigFile(adsPath));
    mobileads::SetHeadless(s.headless);
    // The ads run on real time; while a full-screen ad covers the game, game time stops (a
    // child cannot act behind it, so the patient's clock must not run either).
    World::Get().AddSystem(Phase::Input, [] {
        mobileads::Tick(time::UnscaledDeltaTime());
        time::Hold("full-screen ad", mobileads::IsFullscreenAdShowing());
    });
    ui::InstallUi();
    // The back key over a full-screen ad is the ad's, as on a phone: it closes the ad once its
    // close button shows and does nothing before; the game under the ad never sees it.
    World::Get().AddSystem(Phase::Input, [] {
        if (!input::BackKeyDown() || !mobileads::IsFullscreenAdShowing()) return;
        mobileads::PressClose();
        input::TakeBackKey();
    });
    AttachRenderer(s.renderer);
    anim::InstallAnimation();
    // What the player was told about progress not being kept, for scenarios ("" when nothing).
    state::Register(
        "prefs.notice",
        [] {
            const std::string& key = prefs::UnkeptNotice();
            return key.empty() ? std::string() : texts::Get(key);
        },
        nullptr);
    // Where banners are shown, for scenarios: "Top", "Bottom", "Top,Bottom" or "".
    state::Register(
        "ads.banners",
        [] {
            std::string out;
            for (auto& b : mobileads::Shown().banners)
                out += (out.empty() ? "" : ",") +
                       std::string(b == mobileads::AdPosition::Bottom ? "Bottom" : "Top");
            return out;
        },
        nullptr);

    // Which full-screen ad is shown, for scenarios: "None", "Interstitial" or "RewardedVideo".
    state::Register(
        "ads.fullscreen",
        [] {
            switch (mobileads::Shown().fullscreen) {
                case mobileads::FullscreenAd::Interstitial:
                    return std::string("Interstitial");
                case mobileads::FullscreenAd::RewardedVideo:
                    return std::string("RewardedVideo");
                case mobileads::FullscreenAd::None:
                    break;
            }
            return std::string("None");
        },
        nullptr);

    g_bannerHasPointer = false;
    auto& in = ScenarioInput();
    in.adCloseButton = []() -> std::optional<Vec2> {
        if (!mobileads::Shown().closeVisible) return std::nullopt;
        return ToWindow(mobileads::kCloseButtonRect);
    };
    in.adOnScreen = []() -> std::optional<Vec2> {
        auto shown = mobileads::Shown();
        if (shown.fullscreen != mobileads::FullscreenAd::None)
            return ToWindow({0, 0, render::kReferenceWidth, render::kReferenceHeight});
        if (shown.banners.empty()) return std::nullopt;
        return ToWindow(mobileads::BannerRect(shown.banners.back()));
    };
    in.adVideoSecondsLeft = []() -> std::optional<double> {
        auto shown = mobileads::Shown();
        if (shown.fullscreen != mobileads::FullscreenAd::RewardedVideo) return std::nullopt;
        return shown.secondsLeft;
    };
    // The scenario's pointer goes through the same path as a player's finger, ads included.
    in.pointerDown = [](Vec2 p) {
        if (AdTakesPointer(p, PointerEvent::Press)) return;
        input::PointerDown(p);
    };
    in.pointerMove = [](Vec2 p) {
        if (AdTakesPointer(p, PointerEvent::Move)) return;
        input::PointerMove(p);
    };
    in.pointerUp = [] {
        if (AdTakesPointer(input::PointerPosition(), PointerEvent::Release)) return;
        input::PointerUp();
    };
    in.pointerPosition = [] { return input::PointerPosition(); };
    in.backKey = [] { input::KeyBack(); };
    in.objectOnScreen = [](const Node& g) -> std::optional<Vec2> { return ui::ScreenPointOf(g); };
    in.worldOnScreen = [](Vec2 w) { return ui::WorldToScreen({w.x, w.y, 0}); };
    in.pressTaker = [](Vec2 p, const Node& target) -> std::string {
        if (const char* ad = AdAt(p)) return ad;
        Node* hit = ui::HitTest(p);
        if (!hit) return "nothing (no object takes the pointer there)";
        for (const Node* g = hit; g; g = g->parent())
            if (g == &target) return "";
        // A picture with no control of its own takes the press of the control it sits in.
        if (!ui::TakesPointer(target))
            for (const Node* g = target.parent(); g; g = g->parent())
                if (g == hit) return "";
        return "'" + hit->path() + "'";
    };
    in.pictureOf = [](const Node& g) -> std::optional<std::string> {
        const auto* img = g.Get<ui::Image>();
        if (!img) return std::nullopt;
        return img->sprite ? img->sprite->name : std::string();
    };
    in.visible = [](const Node& g) {
        if (!g.onInTree() || ui::GroupAlpha(g) <= 0.01f) return false;
        if (auto* img = g.Get<ui::Image>()) {
            bool hasText = g.Get<ui::Text>() != nullptr;
            if (!hasText && (!img->enabled() || img->color.a * img->renderOpacity() <= 0.01f))
                return false;
        }
        Vec3 scale = g.place().worldScale();
        if (std::fabs(scale.x) < 1e-4f || std::fabs(scale.y) < 1e-4f) return false;
        Vec2 at = ui::ScreenPointOf(g);
        render::Viewport vp = g_renderer ? g_renderer->GetViewport() : render::Viewport{};
        return vp.Contains(at);
    };
}

void CollectDraws(render::Renderer& r) {
    ui::SubmitScene(r);
    DrawAds(r);
    DrawNotice(r);
}

namespace {
PointerEvent EventOf(Uint32 type, Uint32 press, Uint32 release) {
    return type == press     ? PointerEvent::Press
           : type == release ? PointerEvent::Release
                             : PointerEvent::Move;
}
}  // namespace

void HandleEvent(const SDL_Event& event) {
    if (!g_renderer) return;
    const auto& vp = g_renderer->GetViewport();
    // On a high-density screen the mouse speaks in window points, the picture in pixels.
    SDL_Event e = event;
    if (SDL_Window* w = g_renderer->Window()) {
        int pw = 0, ph = 0;
        SDL_GetWindowSize(w, &pw, &ph);
        if (pw > 0 && ph > 0 && (pw != vp.windowWidth || ph != vp.windowHeight)) {
            auto sx = [&](Sint32 v) {
                return static_cast<Sint32>(static_cast<long long>(v) * vp.windowWidth / pw);
            };
            auto sy = [&](Sint32 v) {
                return static_cast<Sint32>(static_cast<long long>(v) * vp.windowHeight / ph);
            };
            if (e.type == SDL_MOUSEMOTION) {
                e.motion.x = sx(e.motion.x);
                e.motion.y = sy(e.motion.y);
                e.motion.xrel = sx(e.motion.xrel);
                e.motion.yrel = sy(e.motion.yrel);
            } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
                e.button.x = sx(e.button.x);
                e.button.y = sy(e.button.y);
            }
        }
    }
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION) {
        int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
        int y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
        Vec2 win{static_cast<float>(x), static_cast<float>(y)};
        if (AdTakesPointer(win, EventOf(e.type, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP))) return;
    }
    if (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION) {
        Vec2 win{e.tfinger.x * static_cast<float>(vp.windowWidth),
                 e.tfinger.y * static_cast<float>(vp.windowHeight)};
        if (AdTakesPointer(win, EventOf(e.type, SDL_FINGERDOWN, SDL_FINGERUP))) return;
    }
    input::HandleSdlEvent(e, vp.windowWidth, vp.windowHeight);
}

void Shutdown() {
    mobileads::ResetForTests();
}

}  // namespace sw::app::modules
