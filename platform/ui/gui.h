// Immediate-mode GUI for debug panels, called from Behaviour::OnDebugGui. Rectangles are window
// pixels (x right, y down). What a pass draws is shown on top of the scene with the next frame
// drawn (and in screenshots).
#pragma once
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/renderer.h"
#include "platform/ui/graphics.h"

namespace sw::ui::gui {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

void Label(Rect r, const std::string& text, float fontSize, Color color = {1, 1, 1, 1},
           TextAnchor anchor = TextAnchor::UpperLeft);
// True when a tap ended in this frame that began and ended inside the rectangle.
bool Button(Rect r, const std::string& caption, float fontSize);

// Pass plumbing (the UI install adds the systems): taps seen this frame, the items of the last
// finished pass.
void BeginPass();
void EndPass();
void RecordTap(Vec2 downWindow, Vec2 upWindow);
void ClearTaps();
const std::vector<render::DrawItem>& LastPassItems();
void Reset();

}  // namespace sw::ui::gui
