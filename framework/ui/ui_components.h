// Bases that put the engine's UI controls behind framework interfaces, so a feature can react
// to a control without knowing its type, and a whole component can be switched on and off as
// one state. Each base finds its control on its own object when it is created.
#pragma once
#include <string>

#include "framework/common/event.h"
#include "platform/core/assets.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace Tarnvale::Common::Api {

class ITogglable {
  public:
    virtual ~ITogglable() = default;
    virtual Event<bool>& OnStateChanged() = 0;
    virtual bool State() const = 0;
    virtual void SetState(bool state) = 0;
    virtual void Toggle() = 0;
};

}  // namespace Tarnvale::Common::Api

namespace Tarnvale::UI::Api {

using TextValueEvent = Event<const std::string&>;

class IButton {
  public:
    virtual ~IButton() = default;
    virtual Event<>& OnClickedEvent() = 0;
    virtual const sw::Ref<sw::ui::Button>& ButtonComponent() const = 0;
    virtual void Click() = 0;
};

class IImage {
  public:
    virtual ~IImage() = default;
    virtual TextValueEvent& OnValueChangedEvent() = 0;
    virtual const sw::Ref<sw::ui::Image>& ImageComponent() const = 0;
    virtual void SetSprite(sw::Sprite picture) = 0;
};

class IText {
  public:
    virtual ~IText() = default;
    virtual TextValueEvent& OnValueChangedEvent() = 0;
    virtual const sw::Ref<sw::ui::Text>& TextComponent() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

class IToggle {
  public:
    virtual ~IToggle() = default;
    virtual Event<bool>& OnValueChangedEvent() = 0;
    virtual const sw::Ref<sw::ui::Toggle>& ToggleComponent() const = 0;
};

// The state starts false whether or not the behaviour starts switched on; only SetState and
// Toggle change it.
class UIComponent : public sw::Behaviour, public Common::Api::ITogglable {
  public:
    static void RegisterType();

    Event<bool>& OnStateChanged() override { return _onStateChanged; }
    bool State() const override { return _state; }
    // Stores the state, switches this behaviour on or off to match, then notifies.
    void SetState(bool state) override;
    void Toggle() override { SetState(!_state); }

  protected:
    UIComponent() = default;

    bool _state = false;

  private:
    Event<bool> _onStateChanged;
};

// A tap on the button and Click() do the same: OnClick, then the OnClickedEvent subscribers.
// The button is listened to while this behaviour is enabled; a subclass that overrides
// OnEnable or OnDisable calls the base.
class ButtonBase : public UIComponent, public IButton {
  public:
    static void RegisterType();

    Event<>& OnClickedEvent() override { return _onClicked; }
    const sw::Ref<sw::ui::Button>& ButtonComponent() const override { return _button; }
    void Click() override;

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void OnClick() = 0;

    sw::Ref<sw::ui::Button> _button;

  private:
    void Clicked() { _onClicked.Raise(); }

    Event<> _onClicked;
    int _onClickListener = 0, _clickedListener = 0;
};

// Nothing raises OnValueChangedEvent here; it is offered to subclasses and subscribers.
class ImageBase : public UIComponent, public IImage {
  public:
    static void RegisterType();

    TextValueEvent& OnValueChangedEvent() override { return _onValueChanged; }
    const sw::Ref<sw::ui::Image>& ImageComponent() const override { return _image; }
    void SetSprite(sw::Sprite picture) override;

  protected:
    void OnCreate() override;

    sw::Ref<sw::ui::Image> _image;

  private:
    TextValueEvent _onValueChanged;
};

class TextBase : public UIComponent, public IText {
  public:
    static void RegisterType();

    TextValueEvent& OnValueChangedEvent() override { return _onValueChanged; }
    const sw::Ref<sw::ui::Text>& TextComponent() const override { return _text; }
    void SetText(const std::string& text) override;

  protected:
    void OnCreate() override;

    sw::Ref<sw::ui::Text> _text;

  private:
    TextValueEvent _onValueChanged;
};

// While enabled, every change of the toggle's value reaches OnValueChanged and then the
// OnValueChangedEvent subscribers, the way ButtonBase passes on clicks. A subclass that
// overrides OnEnable or OnDisable calls the base.
class ToggleBase : public UIComponent, public IToggle {
  public:
    static void RegisterType();

    Event<bool>& OnValueChangedEvent() override { return _onValueChanged; }
    const sw::Ref<sw::ui::Toggle>& ToggleComponent() const override { return _toggle; }

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void OnValueChanged(bool isOn) = 0;

    sw::Ref<sw::ui::Toggle> _toggle;

  private:
    void ValueChanged(bool isOn);

    Event<bool> _onValueChanged;
    int _valueListener = 0;
};

}  // namespace Tarnvale::UI::Api
