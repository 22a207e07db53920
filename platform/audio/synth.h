// The synthesiser behind clip recipes (format in clip.h): a parsed recipe, and a cursor that
// renders it in pieces of any size. Pieces give exactly the samples of one whole render, so a
// long track can be made as it plays instead of being held.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sw::audio::synth {

// A recipe mixes at most this many layers (a cursor keeps a fixed slot for each).
constexpr std::size_t kMaxLayers = 8;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Tone {
    double seconds = 0;
    double freq = 440;
    double freqEnd = 440;
    double volume = 1;   // scales the layer's volume
    int64_t frames = 0;  // seconds at the engine rate
};

struct Layer {
    Wave wave = Wave::Sine;
    double volume = 0.5;
    double attack = 0.005, decay = 0, sustain = 1, release = 0.01;
    double noise = 0;
    double tremoloRate = 0, tremoloDepth = 0;
    std::vector<Tone> tones;
};

struct Program {
    std::vector<Layer> layers;  // 1..kMaxLayers
    float scale = 1;            // the mix's volume
    bool loop = false;
    int64_t frames = 0;  // the longest layer

    std::size_t Bytes() const;
};

// Parses a recipe. A fault gives nothing and says why in `error` (one line, no clip name).
std::shared_ptr<const Program> Parse(std::string_view json, std::string& error);

// Where one playing of a program has got to. Plain data: starting, rendering and skipping
// never allocate, so the audio thread may drive it.
class Cursor {
  public:
    // Back to the first frame of `p` (nothing when null).
    void Start(const Program* p);
    // Writes the next `n` frames (one channel, clamped to -1..1) into `out`; past the end of the
    // program they are silent.
    void Render(float* out, int64_t n);
    // Moves on by `n` frames as Render would, without making the sound.
    void Skip(int64_t n);
    int64_t pos() const { return pos_; }

  private:
    struct LayerState {
        std::size_t tone = 0;  // the tone sounding
        int64_t inTone = 0;    // frames of it already made
        double phase = 0;      // 0..1 through the wave's period
        uint32_t seed = 0;     // the noise generator
    };
    template <bool kSound>
    void Run(float* out, int64_t n);

    const Program* p_ = nullptr;
    std::array<LayerState, kMaxLayers> layers_{};
    int64_t pos_ = 0;
};

}  // namespace sw::audio::synth
