/*
 * Keeps the process-wide tables of component types, by name and by C++ type, and runs operations
 * by name on top of them. A registration fills a TypeInfo, whose SetBase looks the parent up by
 * C++ type, and then hands it to Add, so a base has to be added before the types derived from it.
 * CallByName walks a node's components and passes each that has the operation to CallMethod, which
 * gathers overloads up the base chain, lets Pick choose one and convert the argument, and runs it
 * inside Guarded.
 */
#include "platform/reflect/registry.h"

#include <map>
#include <typeindex>

#include "platform/core/guard.h"
#include "platform/core/log.h"

namespace sw {

const char* ArgKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "integer";
        case ArgKind::Float:
            return "number";
        case ArgKind::Bool:
            return "boolean";
        case ArgKind::Text:
            return "text";
        case ArgKind::Object:
            return "scene object";
    }
    return "?";
}

namespace registry {
namespace {
// Made on first use and never freed, so it can be used during static initialisation in any order
// and during exit. The transparent comparator lets Find search by string_view without building a
// string.
std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& ByName() {
    static auto* m = new std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>();
    return *m;
}
// Does not own its entries: each points to a TypeInfo held by the name table or by the unlisted
// list in Add.
std::map<std::type_index, const TypeInfo*>& ByType() {
    static auto* m = new std::map<std::type_index, const TypeInfo*>();
    return *m;
}
}  // namespace

const TypeInfo* Find(std::string_view name) {
    auto& m = ByName();
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second.get();
}

TypeInfo* Add(std::unique_ptr<TypeInfo> t, const std::type_info& cpp) {
    // C++ names are demangled only for the message: hundreds of types register at start-up.
    static auto* cppTypes = new std::map<const TypeInfo*, const std::type_info*>();
    // Owns the types whose name was already taken. They must stay alive because the type table
    // still points to them.
    static auto* unlisted = new std::vector<std::unique_ptr<TypeInfo>>();
    auto& m = ByName();
    TypeInfo* raw = t.get();
    (*cppTypes)[raw] = &cpp;
    if (auto it = m.find(t->name); it != m.end()) {
        // Sharing the first type's registration would build the wrong class from scene files.
        ReportProblem("two types are registered as '" + t->name +
                      "': " + DemangledName(*cppTypes->at(it->second.get())) + " and " +
                      DemangledName(cpp) + "; give each its own name");
        unlisted->push_back(std::move(t));
    } else {
        // The key is copied through raw: moving the unique_ptr leaves the TypeInfo itself where it
        // is.
        m.emplace(raw->name, std::move(t));
    }
    // Runs after a name clash too, so TypeOf finds the type and a second Register of it returns
    // early.
    ByType()[std::type_index(cpp)] = raw;
    return raw;
}

const TypeInfo* TypeOf(const std::type_info& t) {
    auto& m = ByType();
    auto it = m.find(std::type_index(t));
    return it == m.end() ? nullptr : it->second;
}

namespace {
std::vector<std::string>& ProblemList() {
    static auto* p = new std::vector<std::string>();
    return *p;
}
}  // namespace

void ReportProblem(std::string text) {
    // Logged first, because the next line moves the text away.
    LogError("Registry", "Register", text);
    ProblemList().push_back(std::move(text));
}

const std::vector<std::string>& Problems() {
    return ProblemList();
}
}  // namespace registry

// Searches from the derived type upwards, so a derived field hides a base field of the same name.
// The result points into a vector and holds only until another field is added to that type.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

// Derived overloads come before base ones. Pick takes the first match in this order, so a derived
// method wins over a base method with the same argument kind.
std::vector<const MethodInfo*> TypeInfo::FindMethods(std::string_view n) const {
    std::vector<const MethodInfo*> out;
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& m : t->methods)
            if (m.name == n) out.push_back(&m);
    return out;
}

void TypeInfo::AddField(const char* n, const char* type, FieldInfo::ReadFn read,
                        FieldInfo::CopyFn copy, FieldInfo::AtFn at, const MemberBytes& member) {
    FieldInfo& f = fields.emplace_back();
    f.name = n;
    f.typeName = type;
    f.read = read;
    f.copy = copy;
    f.at = at;
    f.member = member;
}

void TypeInfo::AddMethod(const char* n, ArgKind a, MethodInfo::CallFn call, const MemberBytes& fn) {
    MethodInfo& m = methods.emplace_back();
    m.name = n;
    m.arg = a;
    m.call = call;
    m.fn = fn;
}

// On failure base stays null and lookups through this type end at its own members.
void TypeInfo::SetBase(const std::type_info& cpp) {
    base = registry::TypeOf(cpp);
    if (!base)
        registry::ReportProblem("type '" + name + "' names the base " + DemangledName(cpp) +
                                ", which is not registered yet: register the base first");
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// The only change of value is integer to number: 3 becomes 3.0f, while 3.0f is refused where an
// integer is wanted. On false, out is left as it was.
bool ConvertArg(const Arg& in, ArgKind want, Arg& out) {
    ArgKind have = KindOf(in);
    if (have == want) {
        out = in;
        return true;
    }
    if (want == ArgKind::Float && have == ArgKind::Int) {
        out = static_cast<float>(std::get<int>(in));
        return true;
    }
    if (want == ArgKind::None) {  // an operation without argument ignores one it is given
        out = std::monostate{};
        return true;
    }
    return false;
}

namespace {
// Picks the overload that takes this argument: exact kind first, then a conversion.
const MethodInfo* Pick(const std::vector<const MethodInfo*>& ms, const Arg& arg, Arg& converted) {
    for (auto* m : ms)
        if (m->arg == KindOf(arg)) {
            converted = arg;
            return m;
        }
    // Methods without argument are passed over here, so an integer given to f() and f(float)
    // reaches f(float) instead of being dropped.
    for (auto* m : ms)
        if (m->arg != ArgKind::None && ConvertArg(arg, m->arg, converted)) return m;
    for (auto* m : ms)
        if (ConvertArg(arg, m->arg, converted)) return m;
    return nullptr;
}
}  // namespace

bool CallMethod(Component& c, const std::string& method, const Arg& arg) {
    const TypeInfo* t = c.typeInfo();
    std::string type = c.typeName();
    if (!t) {
        LogError(type, method, "type is not registered, so it has no operations by name");
        return false;
    }
    auto ms = t->FindMethods(method);
    if (ms.empty()) {
        LogError(type, method, "unknown operation on '" + c.node().path() + "'");
        return false;
    }
    Arg converted;
    const MethodInfo* m = Pick(ms, arg, converted);
    if (!m) {
        LogError(type, method, std::string("operation does not take ") + ArgKindName(KindOf(arg)));
        return false;
    }
    // Passes the converted argument, since the unpacking reads exactly the kind the method was
    // registered with.
    return Guarded(type, method, [&] { m->Call(c, converted); });
}

bool CallByName(Node& target, const std::string& method, const Arg& arg) {
    bool any = false;
    // An operation may change the node's component list, so the loop runs over refs collected
    // beforehand.
    std::vector<Ref<Component>> cs;
    for (auto& c : target.components()) cs.emplace_back(c.get());
    for (auto& r : cs) {
        Component* c = r.get();
        if (!c || !c->typeInfo() || c->typeInfo()->FindMethods(method).empty()) continue;
        // True means that a component has the operation; a failed call does not change it.
        any = true;
        CallMethod(*c, method, arg);
    }
    if (!any)
        LogError("CallByName", method,
                 "no component of '" + target.path() + "' has this operation");
    return any;
}

}  // namespace sw
