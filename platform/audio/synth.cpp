// The synthesiser behind clip recipes (format in clip.h).
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/audio/clip.h"
#include "platform/core/json_guard.h"
#include "platform/core/log.h"

namespace sw::audio::synth {

namespace {
using nlohmann::json;

// Bounds on the work one recipe may ask for: a clip of at most a minute, at most eight layers
// and two minutes of tones rendered in all (the longest shipped music is two 13 s layers).
constexpr double kMaxSeconds = 60;
constexpr double kMaxRenderedSeconds = 120;

// Thrown by the parsing helpers below and caught in Parse, where its text becomes the error handed
// to the caller.
struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Refusing unknown keys turns a misspelt one into an error instead of a silently used default.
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
    // Both bounds are inclusive, and the negated form makes NaN fail as well.
    if (!(v >= lo && v <= hi))
        throw RecipeError(fmt::format("'{}' is {} but must lie in {}..{}", key, v, lo, hi));
    return v;
}

// "A4" = 440 Hz; sharps with '#', flats with 'b'; "rest" is silence.
double NoteFrequency(const std::string& s) {
    // Frequency 0 is the mark of a rest: Cursor::Run lets such a tone take up time without adding
    // sound.
    if (s == "rest") return 0;
    // Indexed by letter from A, but counted in semitones above C, because octave numbers change at
    // C. That is why A and B hold 9 and 11.
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') throw RecipeError("bad note name '" + s + "'");
    int semi = kSemitone[s[0] - 'A'];
    std::size_t i = 1;
    if (s[i] == '#' || s[i] == 'b') semi += s[i++] == '#' ? 1 : -1;
    // Exactly one digit must remain after the optional accidental. For "A#" i is already 2, so the
    // length test fails before s[i] is looked at.
    if (i + 1 != s.size() || s[i] < '0' || s[i] > '9')
        throw RecipeError("bad note name '" + s + "'");
    // A4 gives 12 * 5 + 9 = 69, hence 440 Hz; Bb3 gives 12 * 4 + 11 - 1 = 58, about 233 Hz.
    int midi = 12 * (s[i] - '0' + 1) + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

double Frequency(const json& o, const char* key, double def) {
    auto it = o.find(key);
    if (it == o.end()) return def;
    if (it->is_string()) return NoteFrequency(it->get<std::string>());
    // Only numbers need this range check: the highest name, B#9, is about 16744 Hz and already
    // lies within it.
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

double LayerSeconds(const Layer& v) {
    double total = 0;
    for (const auto& t : v.tones) total += t.seconds;
    return total;
}

int64_t LayerFrames(const Layer& v) {
    int64_t total = 0;
    for (const auto& t : v.tones) total += t.frames;
    return total;
}

Tone ParseTone(const json& o, double seconds) {
    Tone t;
    t.seconds = seconds;
    t.freq = Frequency(o, "freq", 440);
    // Without a freqEnd the tone ends on its starting pitch, so the glide in Cursor::Run has no
    // effect.
    t.freqEnd = Frequency(o, "freqEnd", t.freq);
    // Tones are rounded to whole frames one by one, and LayerFrames adds up these rounded counts,
    // so the program's length agrees with what the cursor steps through.
    t.frames = std::llround(t.seconds * kRate);
    return t;
}

// Parses one entry of 'layers', or a whole recipe that has none. The second use is why 'loop' is
// an accepted key here, though ParseProgram is what reads it.
Layer ParseLayer(const json& o) {
    CheckKeys(o,
              {"wave", "seconds", "freq", "freqEnd", "volume", "attack", "decay", "sustain",
               "release", "noise", "tremolo", "notes", "loop"},
              "the recipe");
    Layer v;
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
        // The depth defaults to 1 once a tremolo object is present, but a missing rate stays 0 and
        // leaves the effect off in Cursor::Run.
        v.tremoloDepth = Number(*t, "depth", 1, 0, 1);
    }
    if (auto n = o.find("notes"); n != o.end()) {
        if (!n->is_array() || n->empty()) throw RecipeError("'notes' must be a non-empty array");
        if (o.contains("seconds")) throw RecipeError("give either 'seconds' or 'notes', not both");
        for (const auto& note : *n) {
            CheckKeys(note, {"freq", "freqEnd", "seconds", "volume"}, "a note");
            if (!note.contains("seconds")) throw RecipeError("a note needs 'seconds'");
            // The lower bound keeps tone.seconds above zero, which the glide in Cursor::Run
            // divides by.
            Tone t = ParseTone(note, Number(note, "seconds", 0, 1e-3, kMaxSeconds));
            t.volume = Number(note, "volume", 1, 0, 1);
            v.tones.push_back(t);
        }
    } else {
        if (!o.contains("seconds")) throw RecipeError("the recipe needs 'seconds' or 'notes'");
        v.tones.push_back(ParseTone(o, Number(o, "seconds", 0, 1e-3, kMaxSeconds)));
    }
    // The limits on single notes do not bound their sum: three notes of 25 s pass one by one, but
    // make 75 s and are refused here.
    if (LayerSeconds(v) > kMaxSeconds)
        throw RecipeError(
            fmt::format("longer than {} seconds ({:.6g} s)", kMaxSeconds, LayerSeconds(v)));
    return v;
}

Program ParseProgram(const json& recipe) {
    Program p;
    if (auto loop = recipe.find("loop"); loop != recipe.end()) {
        if (!loop->is_boolean()) throw RecipeError("'loop' must be true or false");
        p.loop = loop->get<bool>();
    }
    if (auto layers = recipe.find("layers"); layers != recipe.end()) {
        CheckKeys(recipe, {"layers", "volume", "loop"}, "a recipe with 'layers'");
        if (!layers->is_array() || layers->empty())
            throw RecipeError("'layers' must be a non-empty array");
        // A cursor has kMaxLayers state slots and indexes them by layer without a check, so a
        // longer list must not get past this point.
        if (layers->size() > kMaxLayers)
            throw RecipeError(
                fmt::format("{} layers; a recipe may mix at most {}", layers->size(), kMaxLayers));
        double rendered = 0;
        for (const auto& layer : *layers) {
            p.layers.push_back(ParseLayer(layer));
            rendered += LayerSeconds(p.layers.back());
        }
        // Bounds the total work rather than the length: eight layers of 20 s fit the limit per
        // layer, yet add up to 160 s and are refused.
        if (rendered > kMaxRenderedSeconds)
            throw RecipeError(fmt::format("its layers add up to {:.6g} seconds; at most {} in all",
                                          rendered, kMaxRenderedSeconds));
        p.scale = static_cast<float>(Number(recipe, "volume", 1, 0, 1));
    } else {
        // The scale stays 1 here, because ParseLayer has already taken 'volume' as the layer's
        // own; setting both would apply it twice.
        p.layers.push_back(ParseLayer(recipe));
    }
    for (const auto& l : p.layers) p.frames = std::max(p.frames, LayerFrames(l));
    return p;
}

// Attack and decay run from the tone's start, and the release fades the tail inside its length.
// With attack 0.1, decay 0.2, sustain 0.5, release 0.1 and len 1, the level is 0.5 at t = 0.05,
// 0.75 at 0.2 and 0.25 at 0.95. A stage of zero length is never entered, so nothing is divided by
// zero.
double Envelope(const Layer& v, double t, double len) {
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

// Must not be zero either: the xorshift steps in Cursor::Run would keep a zero state at zero, and
// the noise would be a constant -1.
constexpr uint32_t kSeed = 0x9e3779b9u;  // fixed, so a recipe always sounds the same
}  // namespace

std::size_t Program::Bytes() const {
    // Counts capacity rather than size, since reserved but unused elements take memory too.
    std::size_t n = sizeof(Program) + layers.capacity() * sizeof(Layer);
    for (const auto& l : layers) n += l.tones.capacity() * sizeof(Tone);
    return n;
}

std::shared_ptr<const Program> Parse(std::string_view text, std::string& error) {
    try {
        json recipe;
        // The shared guard refuses oversized and too deeply nested files before parsing.
        if (auto err = ParseJson(text, recipe); !err.empty())
            throw RecipeError(err + "; fix the file's syntax");
        if (!recipe.is_object()) throw RecipeError("the recipe must be a JSON object");
        return std::make_shared<const Program>(ParseProgram(recipe));
    } catch (const json::parse_error& e) {
        error = fmt::format("not valid JSON ({}); fix the file's syntax", e.what());
    } catch (const std::exception& e) {  // ours, or anything else the JSON library throws
        error = e.what();
    }
    return nullptr;
}

void Cursor::Start(const Program* p) {
    // Only the pointer is kept, so the program must stay alive for as long as the cursor runs on
    // it.
    p_ = p;
    pos_ = 0;
    // Resetting the seed along with the phase makes a restarted track repeat its noise exactly.
    layers_.fill(LayerState{0, 0, 0, kSeed});
}

// The sound of every layer from pos_ on, added into out[0..n) (kSound), or only the state moved
// on exactly as making it would (the phase and the noise generator included).
template <bool kSound>
void Cursor::Run(float* out, int64_t n) {
    if (!p_) return;
    for (std::size_t li = 0; li < p_->layers.size(); ++li) {
        const Layer& v = p_->layers[li];
        LayerState& st = layers_[li];
        auto white = [&st] {
            st.seed ^= st.seed << 13;
            st.seed ^= st.seed >> 17;
            st.seed ^= st.seed << 5;
            // Dividing by 2^31 and subtracting 1 maps the nonzero 32-bit state to between -1 and
            // 1; a state of 2^31 gives 0.
            return static_cast<double>(st.seed) / 2147483648.0 - 1.0;
        };
        const bool noisy = v.wave == Wave::Noise || v.noise > 0;
        int64_t done = 0;
        // One call may cross several tones, and a layer that has run out of them adds nothing
        // while longer layers go on.
        while (done < n && st.tone < v.tones.size()) {
            const Tone& tone = v.tones[st.tone];
            const int64_t m = std::min(n - done, tone.frames - st.inTone);
            if (tone.freq > 0) {  // a rest makes nothing and moves nothing on
                for (int64_t k = 0; k < m; ++k) {
                    const int64_t i = st.inTone + k;
                    double t = static_cast<double>(i) / kRate;
                    // The pitch moves in a straight line over the tone: from 440 to 880 Hz in 2 s,
                    // it is 550 Hz at 0.5 s. Time comes from the frame index, not a running sum,
                    // so the piece size cannot alter it.
                    double f = tone.freq + (tone.freqEnd - tone.freq) * (t / tone.seconds);
                    if constexpr (kSound) {
                        double s = 0;
                        switch (v.wave) {
                            case Wave::Sine:
                                s = std::sin(2 * std::numbers::pi * st.phase);
                                break;
                            case Wave::Square:
                                s = st.phase < 0.5 ? 1 : -1;
                                break;
                            case Wave::Triangle:
                                // Rises from -1 at phase 0 through 0 at 0.25 to 1 at 0.5, then
                                // falls back.
                                s = 1 - 4 * std::abs(st.phase - 0.5);
                                break;
                            case Wave::Saw:
                                s = 2 * st.phase - 1;
                                break;
                            case Wave::Noise:
                                s = white();
                                break;
                        }
                        if (v.noise > 0) s = (1 - v.noise) * s + v.noise * white();
                        double amp = v.volume * tone.volume * Envelope(v, t, tone.seconds);
                        if (v.tremoloRate > 0) {
                            // Counts from the program's start, not the tone's, so the tremolo runs
                            // on across notes. The factor swings between 1 and 1 - depth: a depth
                            // of 0.4 gives 1 down to 0.6.
                            double clock = static_cast<double>(pos_ + done + k) / kRate;
                            amp *= 1 -
                                   v.tremoloDepth * 0.5 *
                                       (1 + std::sin(2 * std::numbers::pi * v.tremoloRate * clock));
                        }
                        out[done + k] += static_cast<float>(s * amp);
                    } else if (noisy) {
                        // Must draw as often per frame as the sounding branch does, twice for a
                        // noise wave with added noise; otherwise the noise after a skip would
                        // differ from an unbroken render.
                        if (v.wave == Wave::Noise) white();
                        if (v.noise > 0) white();
                    }
                    // Adding up the phase, rather than computing it from time and pitch, keeps the
                    // wave free of jumps during a glide.
                    st.phase += f / kRate;
                    st.phase -= std::floor(st.phase);
                }
            }
            st.inTone += m;
            done += m;
            if (st.inTone == tone.frames) {
                ++st.tone;
                st.inTone = 0;
                // Tones start at phase 0, while the noise seed carries on from one to the next.
                st.phase = 0;
            }
        }
    }
    pos_ += n;
}

void Cursor::Render(float* out, int64_t n) {
    // Run only adds, so the buffer has to be cleared first; this also gives silence when there is
    // no program.
    std::fill(out, out + n, 0.f);
    Run<true>(out, n);
    if (!p_) return;
    // Scaling comes before clamping: layers summing to 1.8 at a scale of 0.5 give an undistorted
    // 0.9.
    for (int64_t i = 0; i < n; ++i) out[i] = std::clamp(out[i] * p_->scale, -1.f, 1.f);
}

void Cursor::Skip(int64_t n) {
    Run<false>(nullptr, n);
}

}  // namespace sw::audio::synth
