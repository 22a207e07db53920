/*
 * Turns presses and value changes into calls, scene bindings first and then C++ listeners. The new
 * value is stored before either runs, so handlers reading the control see it. Setting an equal
 * value calls nothing.
 */
#include "platform/ui/controls.h"

#include <algorithm>

#include "platform/ui/rect.h"

namespace sw::ui {

bool Button::IsInteractable() const {
    return interactable && enabledInTree() && GroupInteractable(node());
}

void Button::Press() {
    InvokeBindings(onClick);
    listeners_.Notify("Button");
}

bool Toggle::IsInteractable() const {
    return interactable && enabledInTree() && GroupInteractable(node());
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    isOn = on;
    InvokeBindings(onValueChanged, Arg{on});
    listeners_.Notify("Toggle", on);
}

bool Scrollbar::IsInteractable() const {
    return interactable && enabledInTree() && GroupInteractable(node());
}

void Scrollbar::SetValue(float v) {
    // Clamping comes before the comparison, so 1.4 on a bar already at 1 is no change.
    v = std::clamp(v, 0.f, 1.f);
    if (v == value) return;
    value = v;
    InvokeBindings(onValueChanged, Arg{v});
    listeners_.Notify("Scrollbar", v);
}

}  // namespace sw::ui
