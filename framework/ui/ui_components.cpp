/*
 * Ties UI behaviours to the engine controls on their own object and turns control events into
 * framework events. OnCreate looks the control up; for buttons and toggles, OnEnable and OnDisable
 * add and remove the listeners. A click or value change runs the subclass hook first and raises
 * the event second.
 */
#include "framework/ui/ui_components.h"

#include <utility>

#include "platform/reflect/registry.h"

namespace Tarnvale::UI::Api {

void UIComponent::SetState(bool state) {
    _state = state;
    setEnabled(state);
    // Raised on every call, even if the state is the same as before: SetState(true) twice notifies
    // twice.
    _onStateChanged.Raise(_state);
}

void ButtonBase::OnCreate() {
    _button.Reset(node().Get<sw::ui::Button>());
}

// Two listeners, in this order, as the button's own click passes them on. An object without a
// button has nothing to listen to.
void ButtonBase::OnEnable() {
    if (!_button) return;
    // The returned ids are kept because OnDisable needs them to remove these two listeners and no
    // others.
    _onClickListener = _button->AddListener([this] { OnClick(); });
    _clickedListener = _button->AddListener([this] { Clicked(); });
}

void ButtonBase::OnDisable() {
    if (!_button) return;
    _button->RemoveListener(_onClickListener);
    _button->RemoveListener(_clickedListener);
}

// Runs both steps itself instead of going through the button, so it also works while the behaviour
// is disabled or the object has no button.
void ButtonBase::Click() {
    OnClick();
    Clicked();
}

void ImageBase::OnCreate() {
    _image.Reset(node().Get<sw::ui::Image>());
}
void ImageBase::SetSprite(sw::Sprite picture) {
    // Call this only once OnCreate has found an Image on the object.
    _image->sprite = std::move(picture);
}

void TextBase::OnCreate() {
    _text.Reset(node().Get<sw::ui::Text>());
}
void TextBase::SetText(const std::string& text) {
    _text->text = text;
}

void ToggleBase::OnCreate() {
    _toggle.Reset(node().Get<sw::ui::Toggle>());
}

void ToggleBase::OnEnable() {
    if (!_toggle) return;
    _valueListener = _toggle->AddListener([this](bool isOn) { ValueChanged(isOn); });
}

void ToggleBase::OnDisable() {
    if (_toggle) _toggle->RemoveListener(_valueListener);
}

// The hook goes first, so subscribers hear of a change after the subclass has acted on it;
// NotificationToggleButton, for one, has already told its handler.
void ToggleBase::ValueChanged(bool isOn) {
    OnValueChanged(isOn);
    _onValueChanged.Raise(isOn);
}

void UIComponent::RegisterType() {
    sw::Register<UIComponent>("UIComponent", [](auto& t) {
        t.Method("SetState", &UIComponent::SetState);
        t.Method("Toggle", &UIComponent::Toggle);
    });
}

void ButtonBase::RegisterType() {
    sw::Register<ButtonBase>("ButtonBase", [](auto& t) {
        t.template Base<UIComponent>();
        t.Method("Click", &ButtonBase::Click);
    });
}

void ImageBase::RegisterType() {
    sw::Register<ImageBase>("ImageBase", [](auto& t) { t.template Base<UIComponent>(); });
}

void TextBase::RegisterType() {
    sw::Register<TextBase>("TextBase", [](auto& t) {
        t.template Base<UIComponent>();
        t.Method("SetText", &TextBase::SetText);
    });
}

void ToggleBase::RegisterType() {
    sw::Register<ToggleBase>("ToggleBase", [](auto& t) { t.template Base<UIComponent>(); });
}

}  // namespace Tarnvale::UI::Api
