#include "platform/app/modules.h"

#include <SDL.h>

#include <cmath>

#include "platform/anim/anim.h"
#include "platform/app/app.h"
#include "platform/app/state.h"
#include "platform/audio/audio_source.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/mobileads/config.h"
#include "platform/mobileads/mobileads.h"
#include "platform/mobileads/overlay.h"
#include "platform/reflect/registry.h"
#include "platform/render/renderer.h"
#include "platform/time/clock.h"
#include "platform/ui/camera.h"
#include "platform/ui/draw.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui.h"

namespace sw::app::modules {

namespace {
render::Renderer* g_renderer = nullptr;

// Draws what the ads stand-in shows over everything else.
constexpr int kAdLayer = 1000;
void DrawAds(render::Renderer& r) {
    for (auto& it : mobileads::OverlayItems(mobileads::Shown())) {
        render::DrawItem d;
        d.position = {it.rect.x, it.rect.y};
        d.size = {it.rect.w, it.rect.h};
        d.pivot = {0, 0};
        d.layer = kAdLayer;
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

// A full-screen test ad takes the pointer: a press on its close button closes it, everything
// else is swallowed. `reference` is the press in reference pixels.
bool AdTakesPointer(Vec2 reference, bool isPress) {
    if (!mobileads::IsFullscreenAdShowing()) return false;
    if (isPress && mobileads::kCloseButtonRect.Contains(reference.x, reference.y))
        mobileads::PressClose();
    return true;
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

void Install(const Setup& s) {
    g_renderer = s.renderer;
    std::string adsPath = s.adsConfig;
    if (adsPath.empty()) adsPath = assets::Root() + "/ads.json";
    mobileads::Configure(mobileads::ReadConfigFile(adsPath));
    mobileads::SetHeadless(s.headless);
    World::Get().AddSystem(Phase::Input, [] { mobileads::Tick(time::UnscaledDeltaTime()); });
    ui::InstallUi();
    ui::AttachRenderer(s.renderer);
    anim::InstallAnimation();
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

    auto& in = ScenarioInput();
    in.adClose = [] { return mobileads::PressClose(); };
    // The scenario's pointer goes through the same path as a player's finger, ads included.
    in.pointerDown = [](Vec2 p) {
        if (g_renderer && AdTakesPointer(g_renderer->GetViewport().ToReference(p), true)) return;
        input::PointerDown(p);
    };
    in.pointerMove = [](Vec2 p) { input::PointerMove(p); };
    in.pointerUp = [] { input::PointerUp(); };
    in.pointerPosition = [] { return input::PointerPosition(); };
    in.backKey = [] { input::KeyBack(); };
    in.objectOnScreen = [](const Node& g) -> std::optional<Vec2> { return ui::ScreenPointOf(g); };
    in.worldOnScreen = [](Vec2 w) { return ui::WorldToScreen({w.x, w.y, 0}); };
    in.pressTaker = [](Vec2 p, const Node& target) -> std::string {
        if (g_renderer && AdTakesPointer(g_renderer->GetViewport().ToReference(p), false))
            return "the ad shown over the game";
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
    in.visible = [](const Node& g) {
        if (!g.activeInHierarchy() || ui::GroupAlpha(g) <= 0.01f) return false;
        if (auto* img = g.GetComponent<ui::Image>()) {
            bool hasText = g.GetComponent<ui::Text>() != nullptr;
            if (!hasText && (!img->enabled() || img->color.a * img->renderOpacity() <= 0.01f))
                return false;
        }
        Vec3 scale = g.transform().lossyScale();
        if (std::fabs(scale.x) < 1e-4f || std::fabs(scale.y) < 1e-4f) return false;
        Vec2 at = ui::ScreenPointOf(g);
        render::Viewport vp = g_renderer ? g_renderer->GetViewport() : render::Viewport{};
        return vp.Contains(at);
    };
}

void CollectDraws(render::Renderer& r) {
    ui::SubmitScene(r);
    DrawAds(r);
}

void HandleEvent(const SDL_Event& e) {
    if (!g_renderer) return;
    const auto& vp = g_renderer->GetViewport();
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION) {
        int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
        int y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
        Vec2 ref = vp.ToReference({static_cast<float>(x), static_cast<float>(y)});
        if (AdTakesPointer(ref, e.type == SDL_MOUSEBUTTONDOWN)) return;
    }
    if (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION) {
        Vec2 win{e.tfinger.x * static_cast<float>(vp.windowWidth),
                 e.tfinger.y * static_cast<float>(vp.windowHeight)};
        if (AdTakesPointer(vp.ToReference(win), e.type == SDL_FINGERDOWN)) return;
    }
    input::HandleSdlEvent(e, vp.windowWidth, vp.windowHeight);
}

void Shutdown() {
    mobileads::ResetForTests();
}

}  // namespace sw::app::modules
