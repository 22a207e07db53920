// What UI elements show: images (a picture, tint, fill and a cross-faded render opacity) and
// text. The enabled flag of the behaviour switches the drawing (and, for an image, the
// pointer hit) off without hiding the object.
#pragma once
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/behaviour.h"
#include "platform/reflect/codec.h"
#include "platform/render/renderer.h"

namespace sw::ui {

using FillMethod = render::FillMethod;

class Image : public Behaviour {
  public:
    Sprite sprite;  // none: a plain rectangle in `color`
    Color color;
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;  // see render::DrawItem::fillOrigin
    float fillAmount = 1;
    bool takesPointer = true;

    // Multiplies the colour's alpha; 1 at creation.
    float renderOpacity() const;
    void SetRenderOpacity(float v);
    // Fades the render opacity from where it is to `target` over `seconds` of game time, or of
    // real time with ignoreTimeScale (then pausing the game does not hold it).
    void CrossFadeAlpha(float target, float seconds, bool ignoreTimeScale);

  private:
    float from_ = 1, to_ = 1;
    double start_ = 0;
    float duration_ = 0;
    bool realTime_ = false;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
render::HAlign HorizontalOf(TextAnchor a);
render::VAlign VerticalOf(TextAnchor a);

// A text a player reads names its `key` in the text table (platform/ui/texts.h), and `text`
// holds its words in the current language; a text without a key (a number, a time) is shown as
// it is. A text too large for its rectangle is drawn smaller, down to 70 % of its size.
class Text : public Behaviour {
  public:
    std::string text;
    std::string key;
    // The keys a script shows in this box, each a key or a prefix ending in '.' ("intro."), or
    // "*languages" for every language's own name: the text check fits them in it too.
    std::vector<std::string> alsoShows;
    float fontSize = 24;  // local units (reference pixels under a canvas)
    Color color{0, 0, 0, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;

    // Shows the text of `key` (the key's words now, and again after a change of language).
    void SetKey(std::string k);
    // Takes the key's words in the current language, where the text has a key.
    void Resolve();
    // Whether the words are those of the current language.
    bool Current() const;

  protected:
    void OnCreate() override { Resolve(); }

  private:
    int generation_ = -1;
};

}  // namespace sw::ui

namespace sw {
// Scene files name these enumerations ("Horizontal", "MiddleCenter") or give their number.
template <>
struct FieldCodec<ui::FillMethod> {
    static const char* Name() { return "fill method (None, Horizontal, Vertical, Radial360)"; }
    static std::string Read(const nlohmann::json& j, ui::FillMethod& v, LoadContext&);
    static void Remap(ui::FillMethod&, const CloneMap&) {}
};
template <>
struct FieldCodec<ui::TextAnchor> {
    static const char* Name() { return "text anchor (UpperLeft .. LowerRight)"; }
    static std::string Read(const nlohmann::json& j, ui::TextAnchor& v, LoadContext&);
    static void Remap(ui::TextAnchor&, const CloneMap&) {}
};
}  // namespace sw
