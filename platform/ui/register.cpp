/*
 * Describes the UI components to the type registry, giving the names under which their fields and
 * methods are known. Most types only list members; Rect is built by hand because its "offset" is
 * computed and has no member to point to. RegisterUiTypes is the entry point, called by InstallUi
 * before it adds its systems.
 */
#include "platform/reflect/registry.h"
#include "platform/ui/camera.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui.h"

namespace sw::ui {

namespace {

// "offset" depends on the anchor and on the parent's rectangle, which may be read
// after it, so it is applied once the whole tree exists.
FieldInfo OffsetField() {
    FieldInfo f;
    f.name = "offset";
    f.typeName = FieldCodec<Vec2>::Name();
    f.read = [](const FieldInfo&, const nlohmann::json& j, Component& c, LoadContext& ctx) {
        Vec2 v;
        // A malformed value is reported at once; only applying a good one is put off.
        std::string e = FieldCodec<Vec2>::Read(j, v, ctx);
        if (!e.empty()) return e;
        // The cast holds because this field is added to Rect's type alone. The deferred call keeps
        // a Ref and a copy of the value, as it runs after this function has returned and the
        // component may be gone by then.
        Ref<Rect> rt(&static_cast<Rect&>(c));
        ctx.DeferObject("", [rt, v](Node*) {
            if (auto* r = rt.get()) r->setOffset(v);
            return std::string();
        });
        return std::string();
    };
    f.copy = [](const FieldInfo&, const Component&, Component&, const CloneMap&) {};  // the copied place holds it
    return f;
}

void RegisterRect() {
    // Makes a repeated call harmless for Rect, which does not go through Register.
    if (registry::TypeOf(typeid(Rect))) return;
    auto info = std::make_unique<TypeInfo>();
    info->name = "Rect";
    info->factory = [] { return std::unique_ptr<Component>(std::make_unique<Rect>()); };
    TypeBuilder<Rect> t(*info);
    t.Field("size", &Rect::size)
        .Field("pivot", &Rect::pivot)
        .Field("anchor", &Rect::anchor);
    // Must come before Add, which takes over `info` and leaves the pointer here empty.
    info->fields.push_back(OffsetField());
    registry::Add(std::move(info), typeid(Rect));
}

}  // namespace

void RegisterUiTypes() {
    RegisterRect();
    // Both values are narrowed when used: DrawLayer clamps the order to -49 .. 49, and
    // DrawLayerIndex treats an unknown layer name as the default layer.
    Register<Canvas>("Canvas", [](auto& t) {
        t.Field("drawOrder", &Canvas::drawOrder).Field("drawLayer", &Canvas::drawLayer);
    });
    Register<Group>("Group", [](auto& t) {
        t.Field("alpha", &Group::alpha)
            .Field("interactable", &Group::interactable)
            .Field("takesPointer", &Group::takesPointer);
    });
    // The fade's state is private and has no field, so a scene file can't set it; SetRenderOpacity
    // is the one registered way to change the opacity.
    Register<Image>("Image", [](auto& t) {
        t.Field("sprite", &Image::sprite)
            .Field("color", &Image::color)
            .Field("fillMethod", &Image::fillMethod)
            .Field("fillOrigin", &Image::fillOrigin)
            .Field("fillAmount", &Image::fillAmount)
            .Field("takesPointer", &Image::takesPointer)
            .Method("SetRenderOpacity", &Image::SetRenderOpacity);
    });
    // Where both `text` and `key` are given, the key's words replace `text` as soon as Resolve
    // runs.
    Register<Text>("Text", [](auto& t) {
        t.Field("text", &Text::text)
            .Field("key", &Text::key)
            .Field("alsoShows", &Text::alsoShows)
            .Field("fontSize", &Text::fontSize)
            .Field("color", &Text::color)
            .Field("alignment", &Text::alignment)
            .Field("bold", &Text::bold);
    });
    Register<Button>("Button", [](auto& t) {
        t.Field("interactable", &Button::interactable)
            .Field("onClick", &Button::onClick)
            .Method("Press", &Button::Press);
    });
    Register<Toggle>("Toggle", [](auto& t) {
        t.Field("isOn", &Toggle::isOn)
            .Field("interactable", &Toggle::interactable)
            .Field("onValueChanged", &Toggle::onValueChanged)
            .Method("SetIsOn", &Toggle::SetIsOn);
    });
    Register<Scrollbar>("Scrollbar", [](auto& t) {
        t.Field("value", &Scrollbar::value)
            .Field("interactable", &Scrollbar::interactable)
            .Field("onValueChanged", &Scrollbar::onValueChanged)
            .Method("SetValue", &Scrollbar::SetValue);
    });
    // An empty list counts as no handler, so a press or click climbs to the parent; the three drag
    // lists count together, and one filled list makes the object a drag target. The enabled
    // component takes the pointer even with every list empty.
    Register<PointerBindings>("PointerBindings", [](auto& t) {
        t.Field("onPointerDown", &PointerBindings::onPointerDown)
            .Field("onPointerClick", &PointerBindings::onPointerClick)
            .Field("onBeginDrag", &PointerBindings::onBeginDrag)
            .Field("onDrag", &PointerBindings::onDrag)
            .Field("onEndDrag", &PointerBindings::onEndDrag);
    });
    Register<Camera>("Camera",
                     [](auto& t) { t.Field("halfHeight", &Camera::halfHeight); });
}

}  // namespace sw::ui
