// The type registry: for each component type its name, factory, fields (read from scene files
// and copied by Clone) and operations callable by name (delayed calls, tween completion
// calls, scene bindings). A type registers once, next to its class:
//
//   void RegisterHeartMonitor() {
//       sw::Register<HeartMonitor>("HeartMonitor", [](auto& t) {
//           t.Field("TimeTxt", &HeartMonitor::TimeTxt);
//           t.Method("updateBp", &HeartMonitor::updateBp);
//       });
//   }
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/object.h"
#include "platform/reflect/arg.h"
#include "platform/reflect/codec.h"

namespace sw {

struct FieldInfo {
    std::string name;
    std::string typeName;  // for messages
    // Reads the field from a scene file value; returns an error text or "".
    std::function<std::string(const nlohmann::json&, Component&, LoadContext&)> read;
    std::function<void(const Component&, Component&, const CloneMap&)> copy;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Arg&)> call;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> factory;  // empty for abstract types
    const TypeInfo* base = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view n) const;
    // Every method of that name up the base chain (one per argument kind at most).
    std::vector<const MethodInfo*> FindMethods(std::string_view n) const;
    bool IsA(const TypeInfo& other) const;
};

namespace registry {
const TypeInfo* Find(std::string_view name);
// Adds the type `cpp` under t->name. A name that another type already holds is a problem (see
// below): the name keeps finding the first type, and `cpp` keeps its own registration.
TypeInfo* Add(std::unique_ptr<TypeInfo> t, const std::type_info& cpp);
const TypeInfo* TypeOf(const std::type_info& t);
// Mistakes in the registrations so far (a base named before it was registered, two types under
// one name); start-up refuses to go on while there is one. Each is also written as an error
// line.
void ReportProblem(std::string text);
const std::vector<std::string>& Problems();
}  // namespace registry

// Converts an argument to what an operation takes; false if it cannot.
bool ConvertArg(const Arg& in, ArgKind want, Arg& out);

template <typename T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& t) : t_(t) {}

    template <typename M>
    TypeBuilder& Field(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldCodec<M>::Name();
        f.read = [member](const nlohmann::json& j, Component& c, LoadContext& ctx) {
            return FieldCodec<M>::Read(j, static_cast<T&>(c).*member, ctx);
        };
        f.copy = [member](const Component& from, Component& to, const CloneMap& map) {
            auto& dst = static_cast<T&>(to).*member;
            dst = static_cast<const T&>(from).*member;
            FieldCodec<M>::Remap(dst, map);
        };
        t_.fields.push_back(std::move(f));
        return *this;
    }

    template <typename R>
    TypeBuilder& Method(const char* name, R (T::*fn)()) {
        MethodInfo m;
        m.name = name;
        m.arg = ArgKind::None;
        m.call = [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); };
        t_.methods.push_back(std::move(m));
        return *this;
    }
    template <typename R, typename A>
    TypeBuilder& Method(const char* name, R (T::*fn)(A)) {
        using P = std::remove_cvref_t<A>;
        MethodInfo m;
        m.name = name;
        m.arg = KindFor<P>();
        m.call = [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(Unpack<P>(a)); };
        t_.methods.push_back(std::move(m));
        return *this;
    }

    template <typename B>
    TypeBuilder& Base() {
        t_.base = registry::TypeOf(typeid(B));
        if (!t_.base)
            registry::ReportProblem("type '" + t_.name + "' names the base " +
                                    DemangledName(typeid(B)) +
                                    ", which is not registered yet: register the base first");
        return *this;
    }

  private:
    template <typename P>
    static constexpr ArgKind KindFor() {
        if constexpr (std::is_same_v<P, int>)
            return ArgKind::Int;
        else if constexpr (std::is_same_v<P, float>)
            return ArgKind::Float;
        else if constexpr (std::is_same_v<P, bool>)
            return ArgKind::Bool;
        else if constexpr (std::is_same_v<P, std::string>)
            return ArgKind::Text;
        else if constexpr (std::is_same_v<P, Node*> || std::is_same_v<P, Ref<Node>>)
            return ArgKind::Object;
        else
            static_assert(sizeof(P) == 0, "unsupported argument type for a call by name");
    }
    template <typename P>
    static P Unpack(const Arg& a) {
        if constexpr (std::is_same_v<P, Node*>)
            return std::get<Ref<Node>>(a).get();
        else
            return std::get<P>(a);
    }
    TypeInfo& t_;
};

template <typename T, typename F>
const TypeInfo& Register(const char* name, F&& fill) {
    if (const TypeInfo* have = registry::TypeOf(typeid(T))) return *have;
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info->factory = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    TypeBuilder<T> b(*info);
    fill(b);
    return *registry::Add(std::move(info), typeid(T));
}

template <typename T>
const TypeInfo& Register(const char* name) {
    return Register<T>(name, [](TypeBuilder<T>&) {});
}

// Calls the operation `method` on one component. Writes an error line and returns false when
// the component has no such operation or the argument does not fit.
bool CallMethod(Component& c, const std::string& method, const Arg& arg = {});
// Calls `method` on every component of the object that has it (scene bindings, completion
// calls). Writes an error line when none has it.
bool CallByName(Node& target, const std::string& method, const Arg& arg = {});

}  // namespace sw
