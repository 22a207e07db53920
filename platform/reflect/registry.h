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
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/object.h"
#include "platform/reflect/arg.h"
#include "platform/reflect/codec.h"

namespace sw {

// A member pointer kept as plain bytes, so that the fields and operations of every type share
// one record and one reader per field type: a distinct function per (type, field) is compiled by
// the browser the first time it runs, and start-up registers hundreds of them. It is read back
// only by code made for its own pointer type.
struct MemberBytes {
    unsigned char bytes[4 * sizeof(void*)] = {};

    template <typename P>
    static MemberBytes Of(P p) {
        static_assert(std::is_member_pointer_v<P> && sizeof(P) <= sizeof(bytes));
        MemberBytes m;
        std::memcpy(m.bytes, &p, sizeof p);
        return m;
    }
    template <typename P>
    P As() const {
        P p;
        std::memcpy(&p, bytes, sizeof p);
        return p;
    }
};

struct FieldInfo {
    // Reads the field from a scene file value; returns an error text or "".
    using ReadFn = std::string (*)(const FieldInfo&, const nlohmann::json&, Component&,
                                   LoadContext&);
    using CopyFn = void (*)(const FieldInfo&, const Component&, Component&, const CloneMap&);
    // Where the field lies in a component (the one the field belongs to).
    using AtFn = void* (*)(const Component&, const MemberBytes&);

    std::string name;
    std::string typeName;  // for messages
    ReadFn read = nullptr;
    CopyFn copy = nullptr;
    AtFn at = nullptr;  // for read and copy; a field of its own kind may do without
    MemberBytes member;

    std::string Read(const nlohmann::json& j, Component& c, LoadContext& ctx) const {
        return read(*this, j, c, ctx);
    }
    void Copy(const Component& from, Component& to, const CloneMap& map) const {
        copy(*this, from, to, map);
    }
    template <typename M>
    M& Of(const Component& c) const {
        return *static_cast<M*>(at(c, member));
    }
};

struct MethodInfo {
    using CallFn = void (*)(const MethodInfo&, Component&, const Arg&);

    std::string name;
    ArgKind arg = ArgKind::None;
    CallFn call = nullptr;
    MemberBytes fn;

    void Call(Component& c, const Arg& a) const { call(*this, c, a); }
};

struct TypeInfo {
    std::string name;
    std::unique_ptr<Component> (*factory)() = nullptr;  // none for abstract types
    const TypeInfo* base = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view n) const;
    // Every method of that name up the base chain (one per argument kind at most).
    std::vector<const MethodInfo*> FindMethods(std::string_view n) const;
    bool IsA(const TypeInfo& other) const;

    void AddField(const char* name, const char* typeName, FieldInfo::ReadFn read,
                  FieldInfo::CopyFn copy, FieldInfo::AtFn at, const MemberBytes& member);
    void AddMethod(const char* name, ArgKind arg, MethodInfo::CallFn call, const MemberBytes& fn);
    // The base by its C++ type; a problem when that is not registered yet.
    void SetBase(const std::type_info& cpp);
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

namespace reflect_detail {
// One of each per field type, shared by every type that has such a field.
template <typename M>
std::string ReadField(const FieldInfo& f, const nlohmann::json& j, Component& c,
                      LoadContext& ctx) {
    return FieldCodec<M>::Read(j, f.Of<M>(c), ctx);
}
template <typename M>
void CopyField(const FieldInfo& f, const Component& from, Component& to, const CloneMap& map) {
    M& dst = f.Of<M>(to);
    dst = f.Of<M>(from);
    FieldCodec<M>::Remap(dst, map);
}
// The member of a component of type T. The component read from is the caller's to write or
// not: a copy's source is only read.
template <typename T, typename M>
void* MemberAt(const Component& c, const MemberBytes& b) {
    return const_cast<M*>(&(static_cast<const T&>(c).*(b.As<M T::*>())));
}

template <typename P>
P Unpack(const Arg& a) {
    if constexpr (std::is_same_v<P, Node*>)
        return std::get<Ref<Node>>(a).get();
    else
        return std::get<P>(a);
}
template <typename T, typename R>
void CallMember(const MethodInfo& m, Component& c, const Arg&) {
    (static_cast<T&>(c).*(m.fn.As<R (T::*)()>()))();
}
template <typename T, typename R, typename A>
void CallMemberWith(const MethodInfo& m, Component& c, const Arg& a) {
    (static_cast<T&>(c).*(m.fn.As<R (T::*)(A)>()))(Unpack<std::remove_cvref_t<A>>(a));
}

template <typename T>
std::unique_ptr<Component> Make() {
    return std::make_unique<T>();
}
}  // namespace reflect_detail

// Each call only records pointers: nothing made for the type runs until a scene file, a copy
// or a call by name needs it.
template <typename T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& t) : t_(t) {}

    template <typename M>
    TypeBuilder& Field(const char* name, M T::*member) {
        t_.AddField(name, FieldCodec<M>::Name(), &reflect_detail::ReadField<M>,
                    &reflect_detail::CopyField<M>, &reflect_detail::MemberAt<T, M>,
                    MemberBytes::Of(member));
        return *this;
    }

    template <typename R>
    TypeBuilder& Method(const char* name, R (T::*fn)()) {
        t_.AddMethod(name, ArgKind::None, &reflect_detail::CallMember<T, R>, MemberBytes::Of(fn));
        return *this;
    }
    template <typename R, typename A>
    TypeBuilder& Method(const char* name, R (T::*fn)(A)) {
        t_.AddMethod(name, KindFor<std::remove_cvref_t<A>>(),
                     &reflect_detail::CallMemberWith<T, R, A>, MemberBytes::Of(fn));
        return *this;
    }

    template <typename B>
    TypeBuilder& Base() {
        t_.SetBase(typeid(B));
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
    TypeInfo& t_;
};

template <typename T, typename F>
const TypeInfo& Register(const char* name, F&& fill) {
    if (const TypeInfo* have = registry::TypeOf(typeid(T))) return *have;
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info->factory = &reflect_detail::Make<T>;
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
