// The synthesiser behind clip recipes (format in clip.h).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/audio/clip.h"
#include "platform/core/json_guard.h"
#include "platform/core/log.h"

namespace sw::audio {

namespace {
using nlohmann::json;

// Bounds on the work one recipe may ask for: a clip of at most a minute, at most eight layers
// and two minutes of tones rendered in all (the longest shipped music is two 13 s layers).
constexpr double kMaxSeconds = 60;
constexpr std::size_t kMaxLayers = 8;
constexpr double kMaxRenderedSeconds = 120;

struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Tone {
    double seconds = 0;
    double freq = 440;
    double freqEnd = 440;
    double volume = 1;  // scales the recipe's volume
};

struct Voice {
    Wave wave = Wave::Sine;
    double volume = 0.5;
    double attack = 0.005, decay = 0, sustain = 1, release = 0.01;
    double noise = 0;
    double tremoloRate = 0, tremoloDepth = 0;
    std::vector<Tone> tones;
};

void CheckKeys(const json& o, const std::set<std::string>& allowed, const std::string& where) {
    if (!o.is_object()) throw RecipeError(where + " must be a JSON object");
    for (const auto& [key, value] : o.items())
        if (!allowed.contains(key)) throw RecipeError(where + " has unknown key '" + key + "'");
}

double Number(const json& o, const char* key, double def, double lo, double hi) {
    auto it = o.find(key);
    if (it == o.end()) return def;
    if (!it->is_number()) throw RecipeError(std::string("'") + key + "' must be a number");
    double v = it->get<double>();
    if (!(v >= lo && v <= hi))
        throw RecipeError(fmt::format("'{}' is {} but must lie in {}..{}", key, v, lo, hi));
    return v;
}

// "A4" = 440 Hz; sharps with '#', flats with 'b'; "rest" is silence.
double NoteFrequency(const std::string& s) {
    if (s == "rest") return 0;
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') throw RecipeError("bad note name '" + s + "'");
    int semi = kSemitone[s[0] - 'A'];
    std::size_t i = 1;
    if (s[i] == '#' || s[i] == 'b') semi += s[i++] == '#' ? 1 : -1;
    if (i + 1 != s.size() || s[i] < '0' || s[i] > '9')
        throw RecipeError("bad note name '" + s + "'");
    int midi = 12 * (s[i] - '0' + 1) + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

double Frequency(const json& o, const char* key, double def) {
    auto it = o.find(key);
    if (it == o.end()) return def;
    if (it->is_string()) return NoteFrequency(it->get<std::string>());
    return Number(o, key, def, 0, 20000);
}

Wave ParseWave(const json& o) {
    auto it = o.find("wave");
    if (it == o.end()) return Wave::Sine;
    static const std::pair<const char*, Wave> kNames[] = {{"sine", Wave::Sine},
                                                          {"square", Wave::Square},
                                                          {"triangle", Wave::Triangle},
                                                          {"saw", Wave::Saw},
                                                          {"noise", Wave::Noise}};
    if (it->is_string())
        for (const auto& [n, w] : kNames)
            if (*it == n) return w;
    throw RecipeError("'wave' must be one of sine, square, triangle, saw, noise; got " +
                      it->dump());
}

double VoiceSeconds(const Voice& v) {
    double total = 0;
    for (const auto& t : v.tones) total += t.seconds;
    return total;
}

Voice ParseVoice(const json& o) {
    CheckKeys(o,
              {"wave", "seconds", "freq", "freqEnd", "volume", "attack", "decay", "sustain",
               "release", "noise", "tremolo", "notes", "loop"},
              "the recipe");
    Voice v;
    v.wave = ParseWave(o);
    v.volume = Number(o, "volume", 0.5, 0, 1);
    v.attack = Number(o, "attack", v.attack, 0, kMaxSeconds);
    v.decay = Number(o, "decay", v.decay, 0, kMaxSeconds);
    v.sustain = Number(o, "sustain", v.sustain, 0, 1);
    v.release = Number(o, "release", v.release, 0, kMaxSeconds);
    v.noise = Number(o, "noise", v.noise, 0, 1);
    if (auto t = o.find("tremolo"); t != o.end()) {
        CheckKeys(*t, {"rate", "depth"}, "'tremolo'");
        v.tremoloRate = Number(*t, "rate", 0, 0, 1000);
        v.tremoloDepth = Number(*t, "depth", 1, 0, 1);
    }
    if (auto n = o.find("notes"); n != o.end()) {
        if (!n->is_array() || n->empty()) throw RecipeError("'notes' must be a non-empty array");
        if (o.contains("seconds")) throw RecipeError("give either 'seconds' or 'notes', not both");
        for (const auto& note : *n) {
            CheckKeys(note, {"freq", "freqEnd", "seconds", "volume"}, "a note");
            if (!note.contains("seconds")) throw RecipeError("a note needs 'seconds'");
            Tone t;
            t.seconds = Number(note, "seconds", 0, 1e-3, kMaxSeconds);
            t.freq = Frequency(note, "freq", 440);
            t.freqEnd = Frequency(note, "freqEnd", t.freq);
            t.volume = Number(note, "volume", 1, 0, 1);
            v.tones.push_back(t);
        }
    } else {
        if (!o.contains("seconds")) throw RecipeError("the recipe needs 'seconds' or 'notes'");
        Tone t;
        t.seconds = Number(o, "seconds", 0, 1e-3, kMaxSeconds);
        t.freq = Frequency(o, "freq", 440);
        t.freqEnd = Frequency(o, "freqEnd", t.freq);
        v.tones.push_back(t);
    }
    if (VoiceSeconds(v) > kMaxSeconds)
        throw RecipeError(
            fmt::format("longer than {} seconds ({:.6g} s)", kMaxSeconds, VoiceSeconds(v)));
    return v;
}

double Envelope(const Voice& v, double t, double len) {
    double a = 1;
    if (t < v.attack)
        a = t / v.attack;
    else if (t < v.attack + v.decay)
        a = 1 - (1 - v.sustain) * (t - v.attack) / v.decay;
    else
        a = v.sustain;
    double left = len - t;
    if (left < v.release) a *= left / v.release;
    return a;
}

// Mono render of one voice, added into `out` from frame 0 on (grows it as needed).
void Render(const Voice& v, std::vector<float>& out) {
    uint32_t seed = 0x9e3779b9u;  // fixed, so a recipe always sounds the same
    auto white = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return static_cast<double>(seed) / 2147483648.0 - 1.0;
    };
    std::size_t frame = 0;
    for (const auto& tone : v.tones) {
        auto frames = static_cast<std::size_t>(std::llround(tone.seconds * kRate));
        if (out.size() < frame + frames) out.resize(frame + frames, 0.f);
        double phase = 0;
        for (std::size_t i = 0; i < frames; ++i, ++frame) {
            double t = static_cast<double>(i) / kRate;
            double f = tone.freq + (tone.freqEnd - tone.freq) * (t / tone.seconds);
            if (tone.freq <= 0) continue;  // a rest
            double s = 0;
            switch (v.wave) {
                case Wave::Sine:
                    s = std::sin(2 * std::numbers::pi * phase);
                    break;
                case Wave::Square:
                    s = phase < 0.5 ? 1 : -1;
                    break;
                case Wave::Triangle:
                    s = 1 - 4 * std::abs(phase - 0.5);
                    break;
                case Wave::Saw:
                    s = 2 * phase - 1;
                    break;
                case Wave::Noise:
                    s = white();
                    break;
            }
            if (v.noise > 0) s = (1 - v.noise) * s + v.noise * white();
            double amp = v.volume * tone.volume * Envelope(v, t, tone.seconds);
            if (v.tremoloRate > 0) {
                double clock = static_cast<double>(frame) / kRate;
                amp *= 1 - v.tremoloDepth * 0.5 *
                               (1 + std::sin(2 * std::numbers::pi * v.tremoloRate * clock));
            }
            out[frame] += static_cast<float>(s * amp);
            phase += f / kRate;
            phase -= std::floor(phase);
        }
    }
}

std::vector<float> Synthesise(const json& recipe) {
    std::vector<float> mono;
    if (auto layers = recipe.find("layers"); layers != recipe.end()) {
        CheckKeys(recipe, {"layers", "volume", "loop"}, "a recipe with 'layers'");
        if (!layers->is_array() || layers->empty())
            throw RecipeError("'layers' must be a non-empty array");
        if (layers->size() > kMaxLayers)
            throw RecipeError(
                fmt::format("{} layers; a recipe may mix at most {}", layers->size(), kMaxLayers));
        std::vector<Voice> voices;
        double rendered = 0;
        for (const auto& layer : *layers) {
            voices.push_back(ParseVoice(layer));
            rendered += VoiceSeconds(voices.back());
        }
        if (rendered > kMaxRenderedSeconds)
            throw RecipeError(fmt::format("its layers add up to {:.6g} seconds; at most {} in all",
                                          rendered, kMaxRenderedSeconds));
        for (const auto& v : voices) Render(v, mono);
        auto scale = static_cast<float>(Number(recipe, "volume", 1, 0, 1));
        for (float& s : mono) s *= scale;
    } else {
        Render(ParseVoice(recipe), mono);
    }
    return mono;
}
}  // namespace

ClipPtr ClipFromRecipe(std::string_view text, const std::string& name) {
    try {
        json recipe;
        // The shared guard refuses oversized and too deeply nested files before parsing.
        if (auto err = ParseJson(text, recipe); !err.empty())
            throw RecipeError(err + "; fix the file's syntax");
        if (!recipe.is_object()) throw RecipeError("the recipe must be a JSON object");
        auto clip = std::make_shared<Clip>();
        clip->name = name;
        if (auto loop = recipe.find("loop"); loop != recipe.end()) {
            if (!loop->is_boolean()) throw RecipeError("'loop' must be true or false");
            clip->loop = loop->get<bool>();
        }
        clip->samples = Synthesise(recipe);
        for (float& s : clip->samples) s = std::clamp(s, -1.f, 1.f);
        clip->channels = 1;  // centred: the mixer plays it on both sides
        return clip;
    } catch (const json::parse_error& e) {
        LogError("Clip", "recipe",
                 fmt::format("'{}': not valid JSON ({}); fix the file's syntax", name, e.what()));
    } catch (const RecipeError& e) {
        LogError("Clip", "recipe", fmt::format("'{}': {}", name, e.what()));
    } catch (const std::exception& e) {  // anything else the JSON library throws
        LogError("Clip", "recipe", fmt::format("'{}': {}", name, e.what()));
    }
    return nullptr;
}

}  // namespace sw::audio
