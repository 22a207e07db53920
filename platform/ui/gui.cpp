/*
 * Collects the debug GUI's draw items during a pass and answers its buttons from the taps of the
 * frame. Items gather in `building` and move to `last` when the pass ends, so drawing reads a
 * finished pass and never a partial one.
 */
#include "platform/ui/gui.h"

#include <utility>

namespace sw::ui::gui {

namespace {
struct State {
    std::vector<render::DrawItem> building, last;
    std::vector<std::pair<Vec2, Vec2>> taps;
};
State& S() {
    static State s;
    return s;
}

render::DrawItem Box(Rect r) {
    render::DrawItem d;
    d.screenSpace = true;
    d.position = {r.x, r.y};
    d.size = {r.w, r.h};
    // A zero pivot makes the position the rectangle's corner instead of its centre.
    d.pivot = {0, 0};
    return d;
}
}  // namespace

void Label(Rect r, const std::string& text, float fontSize, Color color, TextAnchor anchor) {
    render::DrawItem d = Box(r);
    d.kind = render::DrawKind::Text;
    d.text = text;
    d.fontSize = fontSize;
    d.color = color;
    d.hAlign = HorizontalOf(anchor);
    d.vAlign = VerticalOf(anchor);
    S().building.push_back(std::move(d));
}

bool Button(Rect r, const std::string& caption, float fontSize) {
    render::DrawItem back = Box(r);
    back.kind = render::DrawKind::Rect;
    back.color = {0.2f, 0.2f, 0.25f, 0.85f};
    S().building.push_back(std::move(back));
    // Added after the background, so the caption is drawn over it.
    Label(r, caption, fontSize, {1, 1, 1, 1}, TextAnchor::MiddleCenter);
    for (auto& [down, up] : S().taps)
        if (r.Contains(down) && r.Contains(up)) return true;
    return false;
}

void BeginPass() {
    S().building.clear();
}
void EndPass() {
    S().last = std::move(S().building);
    // A moved-from vector has no specified contents, so it is emptied explicitly.
    S().building.clear();
}
void RecordTap(Vec2 downWindow, Vec2 upWindow) {
    S().taps.emplace_back(downWindow, upWindow);
}
void ClearTaps() {
    S().taps.clear();
}
const std::vector<render::DrawItem>& LastPassItems() {
    return S().last;
}
void Reset() {
    S() = State{};
}

}  // namespace sw::ui::gui
