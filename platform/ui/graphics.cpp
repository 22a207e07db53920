/*
 * Holds the behaviour behind images and texts, and reads their enumerations from scene files. An
 * image's fade is computed from the clock whenever the opacity is asked for, so nothing has to
 * update it each frame. A text remembers the language generation its words came from, which lets
 * the drawing walk notice stale words and call Resolve.
 */
#include "platform/ui/graphics.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/time/clock.h"
#include "platform/ui/texts.h"

namespace sw::ui {

namespace {
double Now(bool realTime) {
    return realTime ? time::UnscaledTime() : time::Time();
}
}  // namespace

// A fade from 1 to 0 over 2 seconds gives k = 0.25 and opacity 0.75 after half a second. The clamp
// holds the target once time is up; a zero duration returns it without dividing.
float Image::renderOpacity() const {
    if (duration_ <= 0) return to_;
    float k = static_cast<float>((Now(realTime_) - start_) / duration_);
    return from_ + (to_ - from_) * std::clamp(k, 0.f, 1.f);
}

void Image::SetRenderOpacity(float v) {
    from_ = to_ = v;
    duration_ = 0;
}

void Image::CrossFadeAlpha(float target, float seconds, bool ignoreTimeScale) {
    // Read first, while the old fade's fields are intact, so a fade begun in the middle of another
    // goes on without a jump.
    from_ = renderOpacity();
    to_ = target;
    realTime_ = ignoreTimeScale;
    start_ = Now(realTime_);
    duration_ = std::max(seconds, 0.f);
}

void Text::SetKey(std::string k) {
    key = std::move(k);
    generation_ = -1;
    Resolve();
}

void Text::Resolve() {
    // Without a key the text keeps the words it has, also after SetKey with an empty one.
    if (key.empty()) return;
    text = texts::Get(key);
    generation_ = texts::Generation();
}

bool Text::Current() const {
    return key.empty() || generation_ == texts::Generation();
}

// Relies on TextAnchor listing rows of three: LowerCenter is 7, so 7 % 3 = 1 is the column and 7 /
// 3 = 2 the row.
render::HAlign HorizontalOf(TextAnchor a) {
    return static_cast<render::HAlign>(static_cast<int>(a) % 3);
}
render::VAlign VerticalOf(TextAnchor a) {
    return static_cast<render::VAlign>(static_cast<int>(a) / 3);
}

}  // namespace sw::ui

namespace sw {

namespace {
// Returns an empty string on success, else the error, leaving `v` untouched. A name's index
// becomes the enum value, so the name tables must keep the enum's order.
template <typename E, std::size_t N>
std::string ReadNamed(const nlohmann::json& j, E& v, const std::array<std::string_view, N>& names,
                      const char* what) {
    if (j.is_number_integer()) {
        long i = j.get<long>();
        if (i < 0 || i >= static_cast<long>(N))
            return std::string("no ") + what + " numbered " + std::to_string(i);
        v = static_cast<E>(i);
        return {};
    }
    if (j.is_string()) {
        auto s = j.get<std::string>();
        for (std::size_t i = 0; i < N; ++i)
            if (names[i] == s) {
                v = static_cast<E>(i);
                return {};
            }
        return std::string("unknown ") + what + " '" + s + "'";
    }
    return codec_detail::Mismatch(what, j);
}

constexpr std::array<std::string_view, 4> kFillNames{"None", "Horizontal", "Vertical", "Radial360"};
constexpr std::array<std::string_view, 9> kAnchorNames{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                       "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                       "LowerLeft",  "LowerCenter",  "LowerRight"};
}  // namespace

std::string FieldCodec<ui::FillMethod>::Read(const nlohmann::json& j, ui::FillMethod& v,
                                             LoadContext&) {
    return ReadNamed(j, v, kFillNames, "fill method");
}
std::string FieldCodec<ui::TextAnchor>::Read(const nlohmann::json& j, ui::TextAnchor& v,
                                             LoadContext&) {
    return ReadNamed(j, v, kAnchorNames, "text anchor");
}

}  // namespace sw
