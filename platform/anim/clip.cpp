/*
 * Turns clip files into immutable Clip objects and samples their curves. LoadClip looks the path
 * up in a cache and on a miss passes the file's text to ParseClip, which runs ParseClipChecked and
 * turns exceptions into an error text. That in turn calls ReadCurve for each curve, and the first
 * problem found rejects the whole clip. Sample relies on what ReadCurve enforces, at least one key
 * and times that never go down, and does not check again.
 */
#include "platform/anim/clip.h"
#include "platform/core/json_guard.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace sw::anim {

namespace {

const std::map<std::string, ClipProperty, std::less<>>& PropertyNames() {
    static const std::map<std::string, ClipProperty, std::less<>> names = {
        {"position.x", ClipProperty::PositionX}, {"position.y", ClipProperty::PositionY},
        {"position.z", ClipProperty::PositionZ}, {"scale.x", ClipProperty::ScaleX},
        {"scale.y", ClipProperty::ScaleY},       {"scale.z", ClipProperty::ScaleZ},
        {"rotation.z", ClipProperty::RotationZ}, {"alpha", ClipProperty::Alpha},
        {"active", ClipProperty::Active},        {"color.r", ClipProperty::ColorR},
        {"color.g", ClipProperty::ColorG},       {"color.b", ClipProperty::ColorB},
        {"color.a", ClipProperty::ColorA},
    };
    return names;
}

// A clip number: finite and within float's range (a wider double does not fit in a float).
std::optional<float> ClipNumber(const nlohmann::json& j) {
    if (!j.is_number()) return std::nullopt;
    double v = j.get<double>();
    // A value such as 1e39 is finite as a double but beyond float's maximum of about 3.4e38, so it
    // is refused here before the cast.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(v);
}

// Fills `c` from one curve object and returns an empty string, or returns what is wrong. On an
// error `c` may be half filled, so the caller must drop it.
std::string ReadCurve(const nlohmann::json& j, Curve& c) {
    if (!j.is_object()) return "expected an object";
    if (!j.contains("property") || !j["property"].is_string()) return "missing \"property\"";
    auto name = j["property"].get<std::string>();
    auto it = PropertyNames().find(name);
    if (it == PropertyNames().end()) return "unknown property '" + name + "'";
    c.property = it->second;
    if (j.contains("path")) {
        if (!j["path"].is_string()) return "\"path\" must be text";
        c.path = j["path"].get<std::string>();
    }
    std::string interp = "linear";
    // A value that is not text becomes "", which the check below refuses, so it does not fall back
    // to linear.
    if (auto in = j.find("interpolation"); in != j.end())
        interp = in->is_string() ? in->get<std::string>() : "";
    if (interp != "linear" && interp != "step")
        return "interpolation must be \"linear\" or \"step\"";
    // An active flag has no in-between values, so it steps even when the file asks for linear.
    c.step = interp == "step" || c.property == ClipProperty::Active;
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
        return "\"keys\" must be a non-empty list of [time, value]";
    for (auto& k : j["keys"]) {
        std::optional<float> time, value;
        if (k.is_array() && k.size() == 2) {
            time = ClipNumber(k[0]);
            value = ClipNumber(k[1]);
        }
        if (!time || !value) return "each key must be [time, value] with numbers in float's range";
        Key key{*time, *value};
        // Equal times pass: [1, 0] followed by [1, 5] makes a jump at 1 s. Sample's binary search
        // needs this order.
        if (key.time < 0 || (!c.keys.empty() && key.time < c.keys.back().time))
            return "key times must be >= 0 and ascending";
        c.keys.push_back(key);
    }
    return {};
}

}  // namespace

// Before the first key and after the last the end values hold. Between keys (0, 10) and (2, 20), t
// = 0.5 gives 10 + 10 * 0.25 = 12.5, or 10 when stepped. The curve must have a key, since front()
// and back() are read at once.
float Curve::Sample(float t) const {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than t. The two returns above leave t strictly inside the
    // key range, so `next` is neither begin() nor end() and `next - 1` exists. Where keys share
    // the time t, `prev` is the last of them.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float v, const Key& k) { return v < k.time; });
    auto prev = next - 1;
    if (step) return prev->value;
    float span = next->time - prev->time;
    return span <= 0 ? next->value
                     : prev->value + (next->value - prev->value) * ((t - prev->time) / span);
}

static std::shared_ptr<const Clip> ParseClipChecked(const std::string& name,
                                                    const std::string& text, std::string& error) {
    auto fail = [&](std::string e) {
        error = std::move(e);
        return std::shared_ptr<const Clip>();
    };
    nlohmann::json j;
    if (auto err = ParseJson(text, j); !err.empty()) return fail(err);
    if (!j.is_object()) return fail("expected an object");
    auto clip = std::make_shared<Clip>();
    clip->name = name;
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) return fail("\"loop\" must be true or false");
        clip->loop = j["loop"].get<bool>();
    }
    if (!j.contains("curves") || !j["curves"].is_array()) return fail("missing \"curves\" list");
    for (std::size_t i = 0; i < j["curves"].size(); ++i) {
        Curve c;
        if (auto e = ReadCurve(j["curves"][i], c); !e.empty())
            return fail("curve " + std::to_string(i) + ": " + e);
        // Without a "length" the clip ends at the latest last key: curves ending at 1 s and 2.5 s
        // give 2.5. back() is valid because ReadCurve refuses an empty key list.
        clip->length = std::max(clip->length, c.keys.back().time);
        clip->curves.push_back(std::move(c));
    }
    if (j.contains("length")) {
        auto length = ClipNumber(j["length"]);
        if (!length || *length < 0) return fail("\"length\" must be a number >= 0");
        // A given length replaces the computed one and may be shorter or longer than the keys.
        clip->length = *length;
    }
    return clip;
}

std::shared_ptr<const Clip> ParseClip(const std::string& name, const std::string& text,
                                      std::string& error) {
    // The checks above are meant to catch bad input first; anything the JSON library still
    // throws is the same kind of error and never escapes the loader.
    try {
        return ParseClipChecked(name, text, error);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

std::shared_ptr<const Clip> LoadClip(const std::string& name, const std::string& path) {
    // Failures are kept too, so a broken file is reported once, not every frame or Play.
    static std::map<std::string, std::shared_ptr<const Clip>> cache;
    // The path alone is the key, so a later call with another name gets the clip under its first
    // name. A stored nullptr also returns here, without a second log line.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<const Clip> clip;
    std::string error;
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the file";
    } else {
        std::stringstream ss;
        ss << in.rdbuf();
        clip = ParseClip(name, ss.str(), error);
    }
    if (!clip) LogError("AnimationClip", "Load", "'" + path + "': " + error);
    cache[path] = clip;
    return clip;
}

}  // namespace sw::anim
