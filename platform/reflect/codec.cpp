/*
 * Turns the JSON values of a scene file into field values and runs the bindings read from it. Each
 * Read returns an empty text on success or a message that its caller passes up, with the key or
 * the list position put in front on the way. References to scene objects cannot be resolved while
 * reading, so they go to LoadContext::DeferObject as callbacks that write into the field once the
 * tree exists. The field must therefore stay at its address until those callbacks have run. A
 * binding goes through Read, then its deferred check, Remap when its tree is copied, and
 * InvokeBinding.
 */
#include "platform/reflect/codec.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/log.h"
#include "platform/reflect/old_words.h"
#include "platform/reflect/registry.h"

namespace sw {

// Signed and unsigned integers share one name, since the JSON library merely stores non-negative
// and negative literals differently.
const char* JsonKindName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "a list";
        case nlohmann::json::value_t::string:
            return "a text";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "an integer";
        case nlohmann::json::value_t::number_float:
            return "a number";
        default:
            return "something else";
    }
}

namespace codec_detail {
// A text where an int belongs gives "expected integer, got a text".
std::string Mismatch(const char* want, const nlohmann::json& j) {
    return std::string("expected ") + want + ", got " + JsonKindName(j);
}
}  // namespace codec_detail
using codec_detail::Mismatch;

std::string ReadKeys(const nlohmann::json& j, const char* name,
                     const std::vector<KeyReader>& keys) {
    if (!j.is_object()) return Mismatch(name, j);
    // Required keys are checked before any reader runs, so a missing one leaves the target
    // untouched. A failure in the loop below can leave it partly filled.
    for (const KeyReader& k : keys)
        if (k.required && !j.contains(k.key))
            return std::string("missing '") + k.key + "' of " + name;
    for (auto& [key, value] : j.items()) {
        // `key` is a structured binding, which C++17 does not let a lambda capture directly, hence
        // the named capture.
        auto it = std::find_if(keys.begin(), keys.end(),
                               [&, &key = key](const KeyReader& k) { return key == k.key; });
        const std::string e =
            it == keys.end() ? "unknown key in " + std::string(name) : it->read(value);
        // Nested readers each add their own key, so the final message reads as a path down to the
        // bad value.
        if (!e.empty()) return key + ": " + e;
    }
    return {};
}

namespace {
// An integer that fits an int (the JSON reader keeps large ones as unsigned 64-bit).
bool ReadInt(const nlohmann::json& j, int& out) {
    // Unsigned is tested first because is_number_integer() is true for it as well, and reading a
    // huge unsigned value as int64 would wrap to a negative that could pass the range test.
    // 3000000000 is refused here, as it exceeds 2147483647.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT32_MAX)) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    auto x = j.get<std::int64_t>();
    if (x < INT32_MIN || x > INT32_MAX) return false;
    out = static_cast<int>(x);
    return true;
}
// A number that fits a float: infinity and overflow are refused alike everywhere.
bool ReadFloat(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // The range is checked while the value is still a double: 1e39 is finite as a double but has
    // no float equivalent, and converting it would be undefined.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}
constexpr const char* kOutOfRange = "number out of range (or not finite)";
}  // namespace

std::string FieldCodec<int>::Read(const nlohmann::json& j, int& v, LoadContext&) {
    int x = 0;
    // ReadInt fails for two reasons, told apart here: 3000000000 is "integer out of range", while
    // 2.5 is "expected integer, got a number".
    if (!ReadInt(j, x)) return j.is_number_integer() ? "integer out of range" : Mismatch(Name(), j);
    v = x;
    return {};
}
std::string FieldCodec<long>::Read(const nlohmann::json& j, long& v, LoadContext&) {
    if (!j.is_number_integer()) return Mismatch(Name(), j);
    // The limits matter where long has 32 bits; with 64 bits only the unsigned comparison can
    // fail. After it the int64 read below cannot wrap.
    if (j.is_number_unsigned()
            ? j.get<std::uint64_t>() > static_cast<std::uint64_t>(LONG_MAX)
            : j.get<std::int64_t>() < LONG_MIN || j.get<std::int64_t>() > LONG_MAX)
        return "integer out of range";
    v = static_cast<long>(j.get<std::int64_t>());
    return {};
}
std::string FieldCodec<float>::Read(const nlohmann::json& j, float& v, LoadContext&) {
    if (!j.is_number()) return Mismatch(Name(), j);
    if (!ReadFloat(j, v)) return kOutOfRange;
    return {};
}
// Has no float limit, so 1e39 is accepted here.
std::string FieldCodec<double>::Read(const nlohmann::json& j, double& v, LoadContext&) {
    if (!j.is_number()) return Mismatch(Name(), j);
    double d = j.get<double>();
    if (!std::isfinite(d)) return kOutOfRange;
    v = d;
    return {};
}
// Strict: 0 and 1 are not taken as booleans.
std::string FieldCodec<bool>::Read(const nlohmann::json& j, bool& v, LoadContext&) {
    if (!j.is_boolean()) return Mismatch(Name(), j);
    v = j.get<bool>();
    return {};
}
std::string FieldCodec<std::string>::Read(const nlohmann::json& j, std::string& v, LoadContext&) {
    if (!j.is_string()) return Mismatch(Name(), j);
    v = j.get<std::string>();
    return {};
}

namespace {
// Reads between `min` and `n` numbers into `out`. Entries the list leaves out keep what the caller
// put there, which is how defaults work. A failure midway leaves earlier entries written, so
// callers pass a local array and copy it on success.
std::string ReadFloats(const nlohmann::json& j, float* out, std::size_t n, std::size_t min,
                       const char* name) {
    if (!j.is_array() || j.size() < min || j.size() > n) return Mismatch(name, j);
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return Mismatch(name, j);
        if (!ReadFloat(j[i], out[i])) return "element " + std::to_string(i) + ": " + kOutOfRange;
    }
    return {};
}
}  // namespace

std::string FieldCodec<Vec2>::Read(const nlohmann::json& j, Vec2& v, LoadContext&) {
    float f[2] = {0, 0};
    auto e = ReadFloats(j, f, 2, 2, Name());
    if (e.empty()) v = {f[0], f[1]};
    return e;
}
std::string FieldCodec<Vec3>::Read(const nlohmann::json& j, Vec3& v, LoadContext&) {
    float f[3] = {0, 0, 0};
    // Two numbers are enough: [3, 4] gives z = 0.
    auto e = ReadFloats(j, f, 3, 2, Name());
    if (e.empty()) v = {f[0], f[1], f[2]};
    return e;
}
std::string FieldCodec<Color>::Read(const nlohmann::json& j, Color& v, LoadContext&) {
    if (j.is_string()) {  // "#rrggbb" or "#rrggbbaa"
        auto s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            auto hex = [&](std::size_t i) {
                return std::stoi(s.substr(i, 2), nullptr, 16) / 255.f;
            };
            // stoi throws when a pair does not start with a hex digit; control then falls through
            // to the error text below with `v` unchanged. "#ff8000" gives 1, 128/255 (about 0.5),
            // 0 and alpha 1.
            try {
                v = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.f};
                return {};
            } catch (...) {
            }
        }
        return "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]";
    }
    // Alpha starts at 1, so a list of three numbers is opaque.
    float f[4] = {1, 1, 1, 1};
    auto e = ReadFloats(j, f, 4, 3, Name());
    if (e.empty()) v = {f[0], f[1], f[2], f[3]};
    return e;
}
std::string FieldCodec<Sprite>::Read(const nlohmann::json& j, Sprite& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return {};
    }
    if (!j.is_string()) return Mismatch(Name(), j);
    auto name = j.get<std::string>();
    v = LoadSprite(name);
    if (v) return {};
    // Loading failed; whether the name has a file decides if the message blames the picture's size
    // or a missing asset.
    auto file = assets::Find(AssetKind::Picture, name);
    std::string why = file ? fmt::format("picture '{}': {} has no size between 1 and {} pixels",
                                         name, *file, kMaxPictureSide)
                           : "missing asset: picture '" + name + "'";
    if (!ctx.placeholdersForMissingAssets) return why;
    LogError("SceneLoader", "Picture", why + "; drawn as a placeholder");
    // No file behind it: the renderer shows its placeholder in the rectangle of this size.
    v = std::make_shared<SpriteAsset>(SpriteAsset{name, "", 100, 100});
    return {};
}

// Shared by the sound and animation clip codecs. Null clears the reference. With `silentIfMissing`
// an unknown name is kept with an empty path, which makes the reference test false, and counts as
// success.
template <AssetKind K>
static std::string ReadAsset(const nlohmann::json& j, AssetRef<K>& v, const char* what,
                             bool silentIfMissing = false) {
    if (j.is_null()) {
        v = {};
        return {};
    }
    if (!j.is_string()) return Mismatch(what, j);
    v.name = j.get<std::string>();
    auto p = assets::Find(K, v.name);
    if (!p && silentIfMissing) {
        // Kept by name with no file: it plays as silence.
        LogError("SceneLoader", "Sound", "missing sound '" + v.name + "': silent");
        v.path.clear();
        return {};
    }
    if (!p) return std::string("missing asset: ") + what + " '" + v.name + "'";
    v.path = *p;
    return {};
}
std::string FieldCodec<AudioClipRef>::Read(const nlohmann::json& j, AudioClipRef& v,
                                           LoadContext& ctx) {
    return ReadAsset(j, v, Name(), ctx.placeholdersForMissingAssets);
}
// Does not pass the placeholder setting on, so a missing animation clip is an error even when
// sounds and pictures may be missing.
std::string FieldCodec<AnimClipRef>::Read(const nlohmann::json& j, AnimClipRef& v, LoadContext&) {
    return ReadAsset(j, v, Name());
}

// An argument: null, an integer, a number, a boolean, a text, or {"object": "path"}.
std::string FieldCodec<Arg>::Read(const nlohmann::json& j, Arg& v, LoadContext& ctx) {
    // Integers are tested before numbers, because is_number() holds for both: 2 is stored as an
    // int, 2.0 as a float.
    if (j.is_null())
        v = std::monostate{};
    else if (j.is_boolean())
        v = j.get<bool>();
    else if (j.is_number_integer()) {
        int i = 0;
        if (!ReadInt(j, i)) return "integer out of range";
        v = i;
    } else if (j.is_number()) {
        float f = 0;
        if (!ReadFloat(j, f)) return kOutOfRange;
        v = f;
    } else if (j.is_string())
        v = j.get<std::string>();
    else if (j.is_object() && j.contains("object") && j["object"].is_string()) {
        // Becomes an empty reference at once, so the argument already counts as an object before
        // its path is resolved.
        v = Ref<Node>();
        std::string path = j["object"].get<std::string>();
        // Holds `v` by reference but `path` by copy, since the local is gone when this runs. List
        // codecs size their vector before reading entries, so `v` does not move meanwhile.
        ctx.DeferObject(path, [&v, path](Node* go) -> std::string {
            if (!go) return "unresolved reference '" + path + "'";
            v = Ref<Node>(go);
            return {};
        });
    } else {
        return "expected an argument: integer, number, boolean, text or {\"object\": path}";
    }
    return {};
}

std::string FieldCodec<Binding>::Read(const nlohmann::json& j, Binding& b, LoadContext& ctx) {
    if (!j.is_object()) return Mismatch(Name(), j);
    // The set of keys is closed, so a misspelt optional key such as "componant" is reported
    // instead of ignored.
    for (auto& [k, val] : j.items())
        if (k != "target" && k != "method" && k != "arg" && k != "component")
            return "unknown key '" + k + "' in a binding";
    if (!j.contains("target") || !j["target"].is_string())
        return "a binding needs a \"target\" path";
    if (!j.contains("method") || !j["method"].is_string())
        return "a binding needs a \"method\" name";
    b.method = j["method"].get<std::string>();
    if (j.contains("component")) {
        if (!j["component"].is_string()) return "\"component\" must be a type name";
        b.component = j["component"].get<std::string>();
        // A non-empty answer is used as the error text, which stops the load of this binding.
        if (auto renamed = registry::RenamedMessage(b.component); !renamed.empty()) return renamed;
    }
    if (j.contains("arg")) {
        auto e = FieldCodec<Arg>::Read(j["arg"], b.arg, ctx);
        if (!e.empty()) return e;
    }
    std::string path = j["target"].get<std::string>();
    // Checks the operation by name once the components exist: one component, of the named type if
    // given, must have it. Whether the argument suits it is not checked here.
    ctx.DeferObject(path, [&b, path](Node* go) -> std::string {
        if (!go) return "unresolved reference '" + path + "'";
        b.target.Reset(go);
        for (auto& c : go->components()) {
            const TypeInfo* t = c->typeInfo();
            if (!t || (!b.component.empty() && t->name != b.component)) continue;
            if (!t->FindMethods(b.method).empty()) return {};
        }
        return "no component of '" + path + "' has the operation '" + b.method + "'";
    });
    return {};
}

// Find gives null for an object outside the copied tree, so such a reference keeps pointing at the
// original, while one inside moves to its copy.
void FieldCodec<Binding>::Remap(Binding& b, const CloneMap& m) {
    if (auto* o = m.Find(b.target.get())) b.target.Reset(static_cast<Node*>(o));
    if (auto* r = std::get_if<Ref<Node>>(&b.arg))
        if (auto* o = m.Find(r->get())) r->Reset(static_cast<Node*>(o));
}

void InvokeBinding(const Binding& b, const Arg& extra) {
    Node* go = b.target.get();
    if (!go) {
        LogError("Binding", b.method, "its target object is gone");
        return;
    }
    // The binding's own argument wins: with 3 in the file and `extra` true, 3 is passed. A null
    // "arg" reads as no argument, so `extra` is used.
    const Arg& arg = std::holds_alternative<std::monostate>(b.arg) ? extra : b.arg;
    if (b.component.empty()) {
        CallByName(*go, b.method, arg);
        return;
    }
    for (auto& c : go->components())
        if (c->typeInfo() && c->typeInfo()->name == b.component) {
            // Calls the first component of that type and returns at once, so the loop does not go
            // on over a component list the handler may have changed.
            CallMethod(*c, b.method, arg);
            return;
        }
    LogError("Binding", b.method, "'" + go->path() + "' has no " + b.component);
}

// Bindings added by a handler wait for the next call, and removed ones still run in this one.
void InvokeBindings(const std::vector<Binding>& bs, const Arg& extra) {
    auto copy = bs;  // a handler may change the list it was called from
    for (auto& b : copy) InvokeBinding(b, extra);
}

}  // namespace sw
