// How a field's value is read from a scene file and remapped when an object tree is copied.
// Specialise FieldCodec<T> for a type of your own (a small settings struct, say) to use it as
// a field.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/assets.h"
#include "platform/core/object.h"
#include "platform/reflect/arg.h"

namespace sw {

// While a scene file is read: references are resolved once the whole tree exists.
class LoadContext {
  public:
    virtual ~LoadContext() = default;
    // `assign` runs after the tree is built, with the object at `path` (nullptr when there is
    // none); it returns an error text or "".
    virtual void DeferObject(const std::string& path, std::function<std::string(Node*)> assign) = 0;
    // A picture or sound that is missing or unreadable: an error (checks), or one error line and
    // a placeholder picture or a silent sound (a game loading its scene goes on).
    bool placeholdersForMissingAssets = false;

    // The list entry being read, so that a reference resolved later names it ("panels[3]").
    class Entry {
      public:
        Entry(LoadContext& c, std::size_t i) : c_(c) { c_.entries_.push_back(i); }
        ~Entry() { c_.entries_.pop_back(); }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

      private:
        LoadContext& c_;
    };
    // "[3]" inside list entry 3, "[3][0]" inside its entry 0, "" outside a list.
    std::string EntrySuffix() const {
        std::string s;
        for (std::size_t i : entries_) s += "[" + std::to_string(i) + "]";
        return s;
    }

  private:
    std::vector<std::size_t> entries_;
};

// Original → copy, for references inside a copied tree.
struct CloneMap {
    std::unordered_map<const Object*, Object*> map;
    Object* Find(const Object* o) const {
        auto it = map.find(o);
        return it == map.end() ? nullptr : it->second;
    }
};

// A file asset kept by name and path; the layer that plays or draws it decodes it.
template <AssetKind K>
struct AssetRef {
    std::string name;
    std::string path;
    explicit operator bool() const { return !path.empty(); }
    bool operator==(const AssetRef&) const = default;
};
using AudioClipRef = AssetRef<AssetKind::Clip>;
using AnimClipRef = AssetRef<AssetKind::AnimClip>;

// An operation bound in a scene file: a press, a drag, a value change.
struct Binding {
    Ref<Node> target;
    std::string component;  // optional: only that component type
    std::string method;
    Arg arg;
};
// Runs a binding; extra is passed when the binding has no argument of its own and the
// operation takes one (a toggle's new value).
void InvokeBinding(const Binding& b, const Arg& extra = {});
void InvokeBindings(const std::vector<Binding>& bs, const Arg& extra = {});

const char* JsonKindName(const nlohmann::json& j);

template <typename T, typename = void>
struct FieldCodec;

namespace codec_detail {
std::string Mismatch(const char* want, const nlohmann::json& j);
}

// The codec of a value that holds no references, so that a copy keeps it as it is: the plain
// values below, and a small settings struct of one's own, written as an object of named keys:
//   namespace sw { SW_VALUE_CODEC(Activity, "activity {scene, picture}") }
//   std::string sw::FieldCodec<Activity>::Read(const json& j, Activity& v, LoadContext& ctx) {
//       return ReadKeys(j, Name(), {{"scene", true, [&](const json& k) { ... }}, ...});
//   }
#define SW_VALUE_CODEC(T, NAME)                                               \
    template <>                                                               \
    struct FieldCodec<T> {                                                    \
        static const char* Name() { return NAME; }                            \
        static std::string Read(const nlohmann::json& j, T& v, LoadContext&); \
        static void Remap(T&, const CloneMap&) {}                             \
    };
SW_VALUE_CODEC(int, "integer")
SW_VALUE_CODEC(long, "integer")
SW_VALUE_CODEC(float, "number")
SW_VALUE_CODEC(double, "number")
SW_VALUE_CODEC(bool, "boolean")
SW_VALUE_CODEC(std::string, "text")
SW_VALUE_CODEC(Vec2, "[x, y]")
SW_VALUE_CODEC(Vec3, "[x, y, z]")
SW_VALUE_CODEC(Color, "[r, g, b, a]")
SW_VALUE_CODEC(Sprite, "picture name")
SW_VALUE_CODEC(AudioClipRef, "clip name")
SW_VALUE_CODEC(AnimClipRef, "animation clip name")
SW_VALUE_CODEC(Arg, "argument")

template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* Name() { return "integer (enumeration)"; }
    static std::string Read(const nlohmann::json& j, E& v, LoadContext&) {
        if (!j.is_number_integer()) return codec_detail::Mismatch(Name(), j);
        v = static_cast<E>(j.get<long>());
        return {};
    }
    static void Remap(E&, const CloneMap&) {}
};

// A reference to a scene object or to a component of it, written as a path from the scene
// root ("Canvas/Tools/Tool-0"), or null.
template <typename T>
struct FieldCodec<Ref<T>> {
    static const char* Name() { return "object path"; }
    static std::string Read(const nlohmann::json& j, Ref<T>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.Reset();
            return {};
        }
        if (!j.is_string()) return codec_detail::Mismatch(Name(), j);
        std::string path = j.get<std::string>();
        ctx.DeferObject(path, [&v, path](Node* go) -> std::string {
            if (!go) return "unresolved reference '" + path + "'";
            if constexpr (std::is_same_v<T, Node>) {
                v.Reset(go);
            } else {
                T* c = go->Get<T>();
                if (!c)
                    return "object '" + path + "' has no " + DemangledName(typeid(T)) +
                           " component";
                v.Reset(c);
            }
            return {};
        });
        return {};
    }
    static void Remap(Ref<T>& v, const CloneMap& m) {
        if (auto* o = m.Find(v.get())) v.Reset(static_cast<T*>(o));
    }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static const char* Name() { return "list"; }
    static std::string Read(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) return codec_detail::Mismatch(Name(), j);
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            LoadContext::Entry entry(ctx, i);
            auto e = FieldCodec<T>::Read(j[i], v[i], ctx);
            if (!e.empty()) return "element " + std::to_string(i) + ": " + e;
        }
        return {};
    }
    static void Remap(std::vector<T>& v, const CloneMap& m) {
        for (auto& e : v) FieldCodec<T>::Remap(e, m);
    }
};

template <typename T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static const char* Name() { return "list of fixed length"; }
    static std::string Read(const nlohmann::json& j, std::array<T, N>& v, LoadContext& ctx) {
        if (!j.is_array() || j.size() > N)
            return "expected a list of at most " + std::to_string(N) + " entries";
        for (std::size_t i = 0; i < j.size(); ++i) {
            LoadContext::Entry entry(ctx, i);
            auto e = FieldCodec<T>::Read(j[i], v[i], ctx);
            if (!e.empty()) return "element " + std::to_string(i) + ": " + e;
        }
        return {};
    }
    static void Remap(std::array<T, N>& v, const CloneMap& m) {
        for (auto& e : v) FieldCodec<T>::Remap(e, m);
    }
};

// One key of a settings struct's object: whether it must be there, and what reads its value (an
// error text or "").
struct KeyReader {
    const char* key;
    bool required;
    std::function<std::string(const nlohmann::json&)> read;
};
// Reads the object's keys in the order written, each by its reader. A key without a reader, a
// required key missing and a value that is not an object are refused; the error names the key
// ("scene: no scene 'Fridj'").
std::string ReadKeys(const nlohmann::json& j, const char* name, const std::vector<KeyReader>& keys);

template <>
struct FieldCodec<Binding> {
    static const char* Name() { return "binding {target, method, arg}"; }
    static std::string Read(const nlohmann::json& j, Binding& b, LoadContext& ctx);
    static void Remap(Binding& b, const CloneMap& m);
};

}  // namespace sw
