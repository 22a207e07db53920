/*
 * Reads ad settings from JSON into an AdsConfig that starts out with its defaults. ReadConfigFile
 * loads the text and passes it to ParseConfig, which looks up each key in kSettings and calls that
 * row's reader. A reader writes its output only when the value fits, and that is what keeps the
 * default after a bad value.
 */
#include "platform/mobileads/config.h"
#include "platform/core/json_guard.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace sw::mobileads {

namespace {

using nlohmann::json;

// Each reader returns false when the value does not fit; the caller then reports it.
bool ReadSeconds(const json& v, double& out) {
    // The type is tested first because get<double> throws on a value that is not a number. Zero is
    // accepted.
    if (!v.is_number() || v.get<double>() < 0) return false;
    out = v.get<double>();
    return true;
}
bool ReadText(const json& v, std::string& out) {
    // An empty text is refused, so it cannot blank out a default id or message.
    if (!v.is_string() || v.get<std::string>().empty()) return false;
    out = v.get<std::string>();
    return true;
}
bool ReadFill(const json& v, double& out) {
    // The two words are matched exactly. A number is taken as a chance: 0.25 is stored as it is,
    // 1.5 is refused.
    if (v == "always")
        out = 1.0;
    else if (v == "never")
        out = 0.0;
    else if (v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 1)
        out = v.get<double>();
    else
        return false;
    return true;
}
bool ReadThread(const json& v, EventThread& out) {
    if (v == "main")
        out = EventThread::Main;
    else if (v == "background")
        out = EventThread::Background;
    else
        return false;
    return true;
}
bool ReadRating(const json& v, std::string& out) {
    // Matching is exact and case-sensitive: "PG" is accepted, "pg" is not.
    for (const char* r : {"G", "PG", "T", "MA"}) {
        if (v == r) {
            out = r;
            return true;
        }
    }
    return false;
}
bool ReadReward(const json& v, Reward& out) {
    // The contains checks must come before the lookups, since indexing a const json object with a
    // missing key is undefined. Both members are required; extra ones are ignored.
    if (!v.is_object() || !v.contains("type") || !v.contains("amount") || !v["type"].is_string() ||
        !v["amount"].is_number())
        return false;
    out = {v["type"].get<std::string>(), v["amount"].get<double>()};
    return true;
}
bool ReadFlag(const json& v, bool& out) {
    // Only JSON true and false count; 0, 1 and "true" are refused.
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
}

// One row per key: `want` completes the message "must be ...", and `read` is a plain function
// pointer, so the lambdas in the table cannot capture anything.
struct Setting {
    const char* key;
    const char* want;
    bool (*read)(const json&, AdsConfig&);
};

// A new setting needs a field in AdsConfig and a row here; without the row its key is reported as
// unknown. Keep each `want` text in step with what its reader accepts.
const Setting kSettings[] = {
    {"fill", "\"always\", \"never\" or 0.0..1.0",
     [](const json& v, AdsConfig& c) { return ReadFill(v, c.fill); }},
    {"loadSeconds", "seconds >= 0",
     [](const json& v, AdsConfig& c) { return ReadSeconds(v, c.loadSeconds); }},
    {"eventThread", "\"main\" or \"background\"",
     [](const json& v, AdsConfig& c) { return ReadThread(v, c.eventThread); }},
    {"showSeconds", "seconds >= 0",
     [](const json& v, AdsConfig& c) { return ReadSeconds(v, c.showSeconds); }},
    {"rewardedSeconds", "seconds >= 0",
     [](const json& v, AdsConfig& c) { return ReadSeconds(v, c.rewardedSeconds); }},
    {"reward", "{\"type\": text, \"amount\": number}",
     [](const json& v, AdsConfig& c) { return ReadReward(v, c.reward); }},
    {"failMessage", "a non-empty text",
     [](const json& v, AdsConfig& c) { return ReadText(v, c.failMessage); }},
    {"childDirected", "true or false",
     [](const json& v, AdsConfig& c) { return ReadFlag(v, c.childDirected); }},
    {"maxAdContentRating", "\"G\", \"PG\", \"T\" or \"MA\"",
     [](const json& v, AdsConfig& c) { return ReadRating(v, c.maxAdContentRating); }},
    {"appId", "a non-empty text", [](const json& v, AdsConfig& c) { return ReadText(v, c.appId); }},
    {"bannerId", "a non-empty text",
     [](const json& v, AdsConfig& c) { return ReadText(v, c.bannerId); }},
    {"interstitialId", "a non-empty text",
     [](const json& v, AdsConfig& c) { return ReadText(v, c.interstitialId); }},
    {"rewardedId", "a non-empty text",
     [](const json& v, AdsConfig& c) { return ReadText(v, c.rewardedId); }},
    {"parentGate", "true or false",
     [](const json& v, AdsConfig& c) { return ReadFlag(v, c.parentGate); }},
};

}  // namespace

// Bad input does not throw out of the readers or stop the loop: each key is judged alone, so one
// bad value leaves the good ones in force.
AdsConfig ParseConfig(std::string_view text, std::string_view source) {
    AdsConfig c;
    json j;
    std::string parseError = ParseJson(text, j);
    // Valid JSON that is not an object, such as a list, ends here too, because the loop below
    // needs named members.
    if (!parseError.empty() || !j.is_object()) {
        LogError("MobileAds", "ReadConfig",
                 fmt::format("{} is not a JSON object of ad settings; using the built-in defaults",
                             source));
        return c;
    }
    for (const auto& [key, v] : j.items()) {
        const Setting* s = nullptr;
        // The keys in the table are distinct, so at most one row matches and the search needs no
        // early exit.
        for (const auto& candidate : kSettings)
            if (key == candidate.key) s = &candidate;
        if (!s) {
            Log(fmt::format("warning: {}: unknown ad setting \"{}\" ignored", source, key));
        } else if (!s->read(v, c)) {
            LogError(
                "MobileAds", "ReadConfig",
                fmt::format("{}: \"{}\" must be {}; keeping its default", source, key, s->want));
        }
    }
    return c;
}

// An empty file that opens is not a read failure: its empty text goes on to ParseConfig, with the
// path as the name used in messages.
AdsConfig ReadConfigFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in.is_open() || in.bad()) {
        LogError("MobileAds", "ReadConfig",
                 fmt::format("cannot read {}; using the built-in defaults", path));
        return {};
    }
    return ParseConfig(text.str(), path);
}

}  // namespace sw::mobileads
